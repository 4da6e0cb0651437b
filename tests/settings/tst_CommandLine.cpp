// The command line: lead characters, option letters in either case, values glued to the
// letter and kept as typed, and everything else ignored.
#include "CommandLine.h"

#include <QTest>

class tst_CommandLine : public QObject {
    Q_OBJECT
private slots:
    void options_data() {
        QTest::addColumn<QStringList>("args");
        QTest::addColumn<QString>("ini");
        QTest::addColumn<QString>("project");
        QTest::addColumn<int>("detail");
        QTest::newRow("none") << QStringList{} << ""
                              << "" << 0;
        QTest::newRow("dash i") << QStringList{"-i/home/u/My.ini"} << "/home/u/My.ini"
                                << "" << 0;
        QTest::newRow("slash upper I keeps value case")
            << QStringList{"/I/Home/U/Q.INI"} << "/Home/U/Q.INI"
            << "" << 0;
        QTest::newRow("project") << QStringList{"-pLetters"} << ""
                                 << "Letters" << 0;
        QTest::newRow("upper P") << QStringList{"-PLetters Home"} << ""
                                 << "Letters Home" << 0;
        QTest::newRow("detail") << QStringList{"-d2"} << ""
                                << "" << 2;
        QTest::newRow("detail letters") << QStringList{"/dabc"} << ""
                                        << "" << 0;
        QTest::newRow("plain file ignored") << QStringList{"page.rtf", "x"} << ""
                                            << "" << 0;
        QTest::newRow("lone dash ignored") << QStringList{"-"} << ""
                                           << "" << 0;
        QTest::newRow("unknown letter ignored") << QStringList{"-zfoo"} << ""
                                                << "" << 0;
        QTest::newRow("all three") << QStringList{"-d1", "/pA", "-i/x.ini"} << "/x.ini"
                                   << "A" << 1;
        QTest::newRow("last wins") << QStringList{"-pA", "-pB"} << ""
                                   << "B" << 0;
    }
    void options() {
        QFETCH(QStringList, args);
        QFETCH(QString, ini);
        QFETCH(QString, project);
        QFETCH(int, detail);
        const CommandLineOptions o = ParseCommandLine(args);
        QCOMPARE(o.IniFile, ini);
        QCOMPARE(o.Project, project);
        QCOMPARE(o.DetailLevel, detail);
    }
};

QTEST_GUILESS_MAIN(tst_CommandLine)
#include "tst_CommandLine.moc"
