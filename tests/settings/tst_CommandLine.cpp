// The command line: lead characters, option letters in either case, values glued to the
// letter and kept as typed; the files to open, told apart from options beginning with "/";
// everything else ignored.
#include "CommandLine.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QTest>

// Feeds argument lists to ParseCommandLine and compares the fields of the options it returns. One
// table covers the settings file, project and detail level, the other the list of files to open.
// Qt Test runs each test once per row of the function with the same name plus "_data", and QFETCH
// finds a column by the variable's name, so the two must be spelled alike.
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
        // Only the option letter ignores case. The value keeps its capitals, which matters for
        // paths on a case-sensitive file system.
        QTest::newRow("slash upper I keeps value case")
            << QStringList{"/I/Home/U/Q.INI"} << "/Home/U/Q.INI"
            << "" << 0;
        QTest::newRow("project") << QStringList{"-pLetters"} << ""
                                 << "Letters" << 0;
        QTest::newRow("upper P") << QStringList{"-PLetters Home"} << ""
                                 << "Letters Home" << 0;
        QTest::newRow("detail") << QStringList{"-d2"} << ""
                                << "" << 2;
        // A value that is not a number gives level 0, the same as no option at all.
        QTest::newRow("detail letters") << QStringList{"/dabc"} << ""
                                        << "" << 0;
        QTest::newRow("plain names are files") << QStringList{"page.rtf", "-pA"} << ""
                                               << "A" << 0;
        QTest::newRow("lone dash ignored") << QStringList{"-"} << ""
                                           << "" << 0;
        QTest::newRow("unknown letter ignored") << QStringList{"-zfoo"} << ""
                                                << "" << 0;
        QTest::newRow("all three") << QStringList{"-d1", "/pA", "-i/x.ini"} << "/x.ini"
                                   << "A" << 1;
        // A repeated option is no error: B simply replaces A.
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

    // "@" stands for an existing folder; "/pA" is an option unless such a file exists.
    void files_data() {
        QTest::addColumn<QStringList>("args");
        QTest::addColumn<QStringList>("files");
        QTest::addColumn<QString>("project");
        // Once "@" is filled in, the path starts with "/" and so looks like an option too. That
        // the file exists is what makes it a file.
        QTest::newRow("absolute path of an existing file")
            << QStringList{"@/page.jpg"} << QStringList{"@/page.jpg"} << "";
        QTest::newRow("file beside options")
            << QStringList{"-pA", "@/page.jpg", "-d1"} << QStringList{"@/page.jpg"} << "A";
        QTest::newRow("slash option that is no file")
            << QStringList{"/pLetters"} << QStringList{} << "Letters";
        // Nothing exists at this path, so its leading "/" makes it an option, and Files stays
        // empty. The empty project holds as long as the temporary path does not itself begin with
        // "/p".
        QTest::newRow("absolute path of a missing file is an option")
            << QStringList{"@/missing.jpg"} << QStringList{} << "";
        // The name is completed from the current folder and need not exist, since it has no lead
        // character that could make it an option.
        QTest::newRow("relative name made absolute")
            << QStringList{"page.rtf"} << QStringList{QDir::current().filePath("page.rtf")} << "";
        // The first "--" ends the options: "-pB" no longer sets the project, a missing path is
        // kept, and a second "--" is itself a file name. Project stays A from before the marker.
        QTest::newRow("everything after -- is a file")
            << QStringList{"-pA", "--", "-pB", "@/missing.jpg", "--"}
            << QStringList{QDir::current().filePath("-pB"), "@/missing.jpg",
                           QDir::current().filePath("--")}
            << "A";
    }
    void files() {
        QFETCH(QStringList, args);
        QFETCH(QStringList, files);
        QFETCH(QString, project);
        QTemporaryDir dir;
        QFile page(dir.filePath("page.jpg"));
        // Opening for writing creates the empty page.jpg that the rows rely on; missing.jpg is
        // never made.
        QVERIFY(page.open(QIODevice::WriteOnly));
        // The arguments and the expected files get the same folder, and this must happen before
        // parsing, which looks at the disk.
        args.replaceInStrings(QStringLiteral("@"), dir.path());
        files.replaceInStrings(QStringLiteral("@"), dir.path());
        const CommandLineOptions o = ParseCommandLine(args);
        QCOMPARE(o.Files, files);
        QCOMPARE(o.Project, project);
    }
};

QTEST_GUILESS_MAIN(tst_CommandLine)
#include "tst_CommandLine.moc"
