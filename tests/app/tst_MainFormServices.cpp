// The support services in the real main window: the Help menu's commands from the command
// registry, the about box telling the window's own state, and the report of a crash in
// the previous run offered once, when the window has come up.
#include "MessageBoxAnswerer.h"
#include "TCommandRegistry.h"
#include "TMainForm.h"
#include "TQuilAboutForm.h"
#include "TServicesController.h"
#include "TSettingsManager.h"
#include "TestIniLocation.h"

#include <QAction>
#include <QDir>
#include <QMenuBar>
#include <QPlainTextEdit>
#include <QProcess>
#include <QStandardPaths>
#include <QTabWidget>
#include <QTemporaryDir>
#include <QTest>

// Builds real main windows on a settings location inside one temporary folder and checks what
// their message boxes and about box say. init() empties that folder before each test, so a
// settings file or crash report left by one test cannot reach the next. Modal dialogs block the
// code that raises them, so the tests set up whatever will answer a dialog before triggering it.
class tst_MainFormServices : public QObject {
    Q_OBJECT
private:
    QTemporaryDir m_dir;

    IniLocation locate() { return LocateTestIni(m_dir.path()); }

private slots:
    void initTestCase() { QStandardPaths::setTestModeEnabled(true); }
    void init() {
        // removeRecursively() takes the folder itself away too, hence the mkpath() that follows.
        QDir(m_dir.path()).removeRecursively();
        QDir().mkpath(m_dir.path());
    }

    void theHelpMenuOpensTheAboutBoxWithTheWindowsState() {
        TMainForm w(locate(), {});
        w.GlobalSettings()->SetEditFile(m_dir.filePath("pages/p1.rtf"));
        w.show();
        QVERIFY(QTest::qWaitForWindowExposed(&w));

        QMenu* help = w.findChild<QMenu*>("HelpMenu");
        QVERIFY(help);
        QCOMPARE(help->title(), QString("&Help"));
        QVERIFY(help->actions().contains(w.Commands()->Action("actCheckForUpdates")));
        QVERIFY(help->actions().contains(w.Commands()->Action("HelpAboutActn")));
        QCOMPARE(w.Commands()->Action("HelpAboutActn")->text(), QString("&About..."));

        QString info;
        QTimer poll;
        // The about box is modal, so trigger() below returns only once it is closed. This timer
        // fires inside the dialog's own event loop, copies the text out while the form still
        // exists and then accepts it. Ticks that come before the dialog is up do nothing.
        connect(&poll, &QTimer::timeout, [&] {
            auto* about = qobject_cast<TQuilAboutForm*>(QApplication::activeModalWidget());
            if (!about)
                return;
            about->tcBottom->setCurrentIndex(1);
            info = about->memoQuillanInfo->toPlainText();
            about->accept();
        });
        poll.start(10);
        w.Commands()->Action("HelpAboutActn")->trigger();
        QVERIFY(info.contains("Quillan.ini path: " +
                              QDir::toNativeSeparators(w.Location().IniFilePath)));
        QVERIFY(info.contains("Edit file: " + m_dir.filePath("pages/p1.rtf")));
        // No picture was opened in this window, so the size reads zero by zero.
        QVERIFY(info.contains("Image width x height: 0x0"));
        MessageBoxAnswerer answerer({QMessageBox::No});
        QVERIFY(w.close());
    }

    void aCrashOfThePreviousRunIsOfferedOnce() {
        const IniLocation where = locate();
        QProcess crash;
        // The crash happens in a separate process, which leaves its report in the same data folder
        // the window will use.
        crash.start(QStringLiteral(QUILLAN_CRASHING_PROGRAM), {where.DataFolder, "segv"});
        QVERIFY(crash.waitForFinished(30000));
        QVERIFY(QFile::exists(QDir(where.DataFolder).filePath("crash-report.txt")));

        {
            MessageBoxAnswerer answerer({QMessageBox::No});
            TMainForm w(where, {});
            w.show();
            QVERIFY(QTest::qWaitForWindowExposed(&w));
            // The offer may come only after the window is exposed, so this keeps events running
            // until it has been seen.
            QTRY_COMPARE(answerer.seen().size(), size_t(1));
            QVERIFY(answerer.seen().front().text.startsWith(
                "Quillan ended unexpectedly the last time it ran"));
            QVERIFY(w.close());
        }
        // Even when the answer is No, the report is renamed, which is what keeps it from being
        // offered again.
        QVERIFY(!QFile::exists(QDir(where.DataFolder).filePath("crash-report.txt")));
        QVERIFY(QFile::exists(QDir(where.DataFolder).filePath("crash-report.old.txt")));

        // The next start has nothing to offer.
        MessageBoxAnswerer answerer({});
        TMainForm w(where, {});
        w.show();
        QVERIFY(QTest::qWaitForWindowExposed(&w));
        // Gives a late offer time to appear; without the wait the empty check could pass too
        // early.
        QTest::qWait(50);
        QVERIFY(answerer.seen().empty());
        QVERIFY(w.close());
    }
};

QTEST_MAIN(tst_MainFormServices)
#include "tst_MainFormServices.moc"
