// A program that crashes by a signal leaves a report that the next start can read: a child
// process installs the handler and dies; the report names the signal and, unwound from the
// saved stack, the function where it died. Read once, the report is set aside.
#include "CrashHandler.h"
#include "CrashReportFile.h"

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>
#include <QTest>

class tst_CrashReport : public QObject {
    Q_OBJECT
private slots:
    void aCrashLeavesAReport_data() {
        QTest::addColumn<QString>("how");
        QTest::addColumn<QString>("signal");
        QTest::addColumn<QString>("function");
        QTest::newRow("invalid memory access") << "segv"
                                               << "SIGSEGV"
                                               << "writeThroughNullPointer";
        QTest::newRow("abort") << "abort"
                               << "SIGABRT"
                               << "main";
        QTest::newRow("division by zero") << "fpe"
                                          << "SIGFPE"
                                          << "divideByZero";
        QTest::newRow("stack overflow") << "overflow"
                                        << "SIGSEGV"
                                        << "recurseForever";
    }

    void aCrashLeavesAReport() {
        QFETCH(QString, how);
        QFETCH(QString, signal);
        QFETCH(QString, function);
        QTemporaryDir folder;
        QProcess child;
        child.start(QStringLiteral(QUILLAN_CRASHING_PROGRAM), {folder.path(), how});
        QVERIFY(child.waitForFinished(30000));
        // It still dies of its signal, as it would have without the handler.
        QCOMPARE(child.exitStatus(), QProcess::CrashExit);

        QVERIFY(CrashReportFile::Exists(folder.path()));
        const std::optional<CrashReport> report = CrashReportFile::Load(folder.path());
        QVERIFY(report);
        QVERIFY2(report->message.contains(signal), qPrintable(report->message));
        const QString& d = report->details;
        QVERIFY2(d.contains("Signal: " + signal), qPrintable(d));
        QVERIFY(d.contains("Version: Quillan version "));
        QVERIFY(d.contains("Loaded Modules info"));
        // The stack is unwound and named past the signal: the function that died, with its
        // file and line, and the callers down to main.
        const qsizetype stack = d.indexOf("Crash stack");
        QVERIFY(stack > 0);
        const QString frames = d.mid(stack);
        QVERIFY2(frames.contains(function), qPrintable(d));
        QVERIFY2(frames.contains("CrashingProgram.cpp:"), qPrintable(d));
        if (how != "overflow")  // the stack saved ends long before main
            QVERIFY2(frames.contains(" main"), qPrintable(d));

        CrashReportFile::SetAside(folder.path());
        QVERIFY(!CrashReportFile::Exists(folder.path()));
        QVERIFY(QFile::exists(QDir(folder.path()).filePath("crash-report.old.txt")));
    }

    void aReportThatIsNotOneIsIgnored() {
        QTemporaryDir folder;
        QFile f(CrashHandler::ReportPath(folder.path()));
        QVERIFY(f.open(QIODevice::WriteOnly));
        f.write("\x00\x01garbage\n");
        f.close();
        QVERIFY(CrashReportFile::Exists(folder.path()));
        QVERIFY(!CrashReportFile::Load(folder.path()));
    }
};

QTEST_GUILESS_MAIN(tst_CrashReport)
#include "tst_CrashReport.moc"
