// The main window's support services as a user meets them: "Check for updates..." against
// a real HTTPS server, the first-start question, the update dialog's link, the about box
// with the versions of the libraries in use, and the offer of a crash report at the next
// start.
#include "GhostscriptLibrary.h"
#include "LocalHttpsServer.h"
#include "MessageBoxAnswerer.h"
#include "SettingsInFolder.h"
#include "TCommandRegistry.h"
#include "TExceptionDialog.h"
#include "TPellLinkLabel.h"
#include "TProjects.h"
#include "TQuilAboutForm.h"
#include "TServicesController.h"
#include "TfrmPellUpdate.h"

#include <dlfcn.h>
#include <gif_lib.h>
#include <jpeglib.h>
#include <png.h>
#include <sqlite3.h>
#include <tiffio.h>
#include <QAction>
#include <QApplication>
#include <QDir>
#include <QLabel>
#include <QPlainTextEdit>
#include <QProcess>
#include <QTabWidget>
#include <QTemporaryDir>
#include <QTest>
#include <cstdio>

namespace {

// Hands each modal window of a kind to the test once, then closes it.
class ModalAnswerer : public QObject {
public:
    // Looks for a modal window every 10 ms. Timers go on firing in the event loop a modal dialog
    // runs, so the handler gets its turn while the call that opened the dialog is still waiting.
    // Create it before that call, or nothing would close the dialog.
    explicit ModalAnswerer(std::function<void(QWidget*)> handle) : m_handle(std::move(handle)) {
        m_timer.setInterval(10);
        connect(&m_timer, &QTimer::timeout, this, [this] {
            QWidget* w = QApplication::activeModalWidget();
            // Null when no modal window is open. Message boxes are dialogs too but are left to
            // MessageBoxAnswerer, which gives a chosen answer where this class would just accept.
            auto* dialog = qobject_cast<QDialog*>(w);
            if (!dialog || qobject_cast<QMessageBox*>(w) || dialog->property("answered").toBool())
                return;
            // An error report whose details are still being gathered is left for a later tick, so
            // the handler sees it whole.
            if (auto* report = qobject_cast<TExceptionDialog*>(w);
                report && !report->DetailsReady())
                return;
            // Set before the handler is called: if the handler lets events run, the timer may fire
            // again with the same dialog still on top.
            dialog->setProperty("answered", true);
            seen << QString::fromLatin1(w->metaObject()->className());
            m_handle(w);
            dialog->accept();
        });
        m_timer.start();
    }
    // Class names of the dialogs handled, in the order they came.
    QStringList seen;

private:
    QTimer m_timer;
    std::function<void(QWidget*)> m_handle;
};

// The library answers with several lines of text. Of the first, what follows "Version " is kept,
// and 8 is the length of that word with its space.
QString tiffVersion() {
    const QString first = QString::fromLatin1(TIFFGetVersion()).section('\n', 0, 0);
    return first.mid(first.indexOf("Version ") + 8);
}

// Two steps, because # does not expand its argument: used directly it would give the text
// LIBJPEG_TURBO_VERSION instead of the version.
#define QUILLAN_STRINGIFY2(x) #x
#define QUILLAN_STRINGIFY(x) QUILLAN_STRINGIFY2(x)

}  // namespace

class tst_ServicesController : public QObject {
    Q_OBJECT
private:
    // Most tests keep their settings file in this one folder, so what one of them stores can be
    // met by the next.
    QTemporaryDir m_dir;
    // Created in initTestCase, where a failure to listen can be reported. Declared after the
    // folder, it is destroyed before it.
    std::unique_ptr<LocalHttpsServer> m_server;
    // The time the controller is told. It stands still, so the stored time of a check can be
    // compared exactly.
    double m_now = 45000;

    TServicesController::Config config(const QString& folder) {
        TServicesController::Config c;
        c.dataFolder = folder;
        c.currentVersion = "2.6.0.115";
        // Reads the member at each call, so a test could move the clock after the controller has
        // been made.
        c.now = [this] { return m_now; };
        return c;
    }

private slots:
    void initTestCase() {
        m_server = std::make_unique<LocalHttpsServer>(m_dir.filePath("tls"));
        QVERIFY2(m_server->IsListening(), qPrintable(m_server->Error()));
        m_server->SetVersionFile("/newer.ini",
                                 "[Version]\nstable=2.7.0.1\nbeta=2.6.0.115\n[Downloads]\nstable="
                                 "https://example.org/q.exe\n");
    }

    void theLinkOpensOnlyAnHttpsAddress_data() {
        QTest::addColumn<QString>("download");
        QTest::addColumn<bool>("opens");
        QTest::newRow("https") << "https://example.org/setup.exe" << true;
        QTest::newRow("http") << "http://example.org/setup.exe" << false;
        QTest::newRow("ftp") << "ftp://example.org/setup.exe" << false;
        QTest::newRow("file") << "file:///usr/bin/xterm" << false;
    }

    void theLinkOpensOnlyAnHttpsAddress() {
        QFETCH(QString, download);
        QFETCH(bool, opens);
        // Used on its own, with texts filled in by hand, so neither a server nor a controller has
        // a part in this.
        TfrmPellUpdate dialog(nullptr);
        UpdateCheckRules::DialogTexts texts;
        texts.status = "Stable version 2.7.0.1 of Quillan is available for download.";
        texts.download = download;
        dialog.SetTexts(texts);
        QList<QUrl> opened;
        // Takes the place of opening a browser: the address is noted down and reported as opened.
        dialog.lblDownload->SetOpener([&](const QUrl& url) {
            opened << url;
            return true;
        });
        dialog.show();
        QVERIFY(QTest::qWaitForWindowExposed(&dialog));
        // The address is shown either way; only an HTTPS one is a link.
        QCOMPARE(dialog.lblDownload->text(), download);
        QCOMPARE(dialog.lblDownload->IsLink(), opens);
        // Clicked in every row. A text that is not a link must leave the list of opened addresses
        // empty.
        QTest::mouseClick(dialog.lblDownload, Qt::LeftButton);
        QCOMPARE(opened, opens ? QList<QUrl>{QUrl(download)} : QList<QUrl>{});
        QCOMPARE(dialog.windowTitle(), QString("Quillan Update Checker"));
    }

    void checkForUpdatesShowsTheNewerVersion() {
        SettingsInFolder s(m_dir.path());
        // The address comes from the settings here; theFirstStartAsksBeforeChecking passes it in
        // the configuration instead.
        s.settings.SetVersionInfoUrl(m_server->Url("/newer.ini"));
        QWidget window;
        TCommandRegistry commands(&window);
        // Made last, and so destroyed before the window, the settings and the commands it was
        // given.
        TServicesController services(&window, s.settings, commands, config(m_dir.path()));
        QStringList texts;
        QString link;
        ModalAnswerer answerer([&](QWidget* w) {
            auto* d = qobject_cast<TfrmPellUpdate*>(w);
            QVERIFY(d);
            texts << d->lblStatus->text() << d->lblStatus2->text() << d->lblStatus3->text();
            // Stays empty when the address is shown as plain text, so the comparison below also
            // proves that it is a link.
            link = d->lblDownload->IsLink() ? d->lblDownload->Url().toString() : QString();
        });
        // The commands are the registry's, by the names the menus use.
        QCOMPARE(commands.Action("actCheckForUpdates"), services.actCheckForUpdates());
        QCOMPARE(commands.Action("HelpAboutActn"), services.HelpAboutActn());
        QCOMPARE(commands.Category("actCheckForUpdates"), QString("HelpActions"));
        // A build without a web page has no website command to offer.
        QVERIFY(!commands.Action("actGoToWebsite")->isVisible());
        // Returns while the check is still running, since the answer needs the event loop. That is
        // why the disabled command can be seen in the next check.
        services.actCheckForUpdates()->trigger();
        // The command waits while a check runs.
        QVERIFY(!services.actCheckForUpdates()->isEnabled());
        // Allows ten seconds, twice the usual time, for a real connection with its TLS handshake.
        QTRY_COMPARE_WITH_TIMEOUT(answerer.seen.size(), 1, 10000);
        QCOMPARE(texts, QStringList({"Stable version 2.7.0.1 of Quillan is available for download.",
                                     "You currently have version 2.6.0.115.",
                                     "Download the installer from the link below, exit Quillan "
                                     "first then start the installer."}));
        QCOMPARE(link, QString("https://example.org/q.exe"));
        // Waited for, because the dialog is noted in seen shortly before it is closed.
        QTRY_VERIFY(services.actCheckForUpdates()->isEnabled());
        // The check was stored with the controller's own time.
        QCOMPARE(s.settings.LastUpdateCheck(), m_now);
    }

    void theFirstStartAsksBeforeChecking() {
        SettingsInFolder s(m_dir.path());
        TServicesController::Config c = config(m_dir.path());
        c.versionInfoUrl = m_server->Url("/newer.ini");
        QWidget window;
        TCommandRegistry commands(&window);
        TServicesController services(&window, s.settings, commands, c);
        MessageBoxAnswerer question({QMessageBox::Yes});
        // Has nothing to look at; it only notes the dialog and closes it.
        ModalAnswerer answerer([](QWidget*) {});
        // The question is modal and is answered before this returns, so it can be checked without
        // waiting. The check that follows from the answer still needs the event loop.
        services.AutoUpdateCheck();
        QCOMPARE(question.seen().size(), size_t(1));
        QCOMPARE(question.seen().front().caption, QString("Automatic update checking"));
        QVERIFY(question.seen().front().text.startsWith(
            "Quillan can now automatically check for updates every 30 days."));
        // The answer Yes is kept in the settings.
        QVERIFY(s.settings.AutomaticUpdateCheck());
        // Automatic, and a newer version exists: the dialog comes.
        QTRY_COMPARE_WITH_TIMEOUT(answerer.seen, QStringList{"TfrmPellUpdate"}, 10000);
    }

    void theAboutBoxListsTheLibrariesInUse() {
        SettingsInFolder s(m_dir.path());
        TServicesController::Config c = config(m_dir.path());
        GhostscriptLibrary ghostscript;
        // Handed over as a pointer, so the library object is declared before the controller and
        // outlives it.
        c.ghostscript = &ghostscript;
        QWidget window;
        TCommandRegistry commands(&window);
        TServicesController services(&window, s.settings, commands, c);
        QStringList credits;
        QString version;
        ModalAnswerer answerer([&](QWidget* w) {
            auto* about = qobject_cast<TQuilAboutForm*>(w);
            QVERIFY(about);
            // The texts are copied while the box is open, since its labels need not exist after it
            // has closed.
            version = about->StaticProgVersion->text();
            for (const TPellLinkLabel* l : about->Credits)
                credits << l->text();
        });
        // Comes back only after the box has been closed, so the results are ready at once.
        services.HelpAboutActn()->trigger();
        QCOMPARE(answerer.seen, QStringList{"TQuilAboutForm"});
        QCOMPARE(version, QString("Quillan version 2.6.0.115 BETA"));

        // Each version as the library itself tells it.
        QStringList expected{
            "Qt " + QString::fromLatin1(qVersion()),
            "libjpeg-turbo " + QString::fromLatin1(QUILLAN_STRINGIFY(LIBJPEG_TURBO_VERSION)),
            "libtiff " + tiffVersion(),
            "libpng " + QString::fromLatin1(png_get_libpng_ver(nullptr)),
            QStringLiteral("giflib %1.%2.%3")
                .arg(GIFLIB_MAJOR)
                .arg(GIFLIB_MINOR)
                .arg(GIFLIB_RELEASE),
            "SQLite " + QString::fromLatin1(sqlite3_libversion())};
        // Ghostscript is optional: its line is expected only where the library can be loaded.
        if (ghostscript.Load()) {
            gsapi_revision_t r{};
            QCOMPARE(ghostscript.Api().revision(&r, sizeof r), 0);
            // The revision is one number: thousands for the major version, the next two digits for
            // the minor one and the last for the patch. For instance, 10012 gives 10, 01 and 2,
            // shown as "10.01.2".
            expected << QStringLiteral("%1 %2.%3.%4")
                            .arg(QString::fromLatin1(r.product))
                            .arg(r.revision / 1000)
                            .arg(r.revision / 10 % 100, 2, 10, QLatin1Char('0'))
                            .arg(r.revision % 10);
        }
        // Loaded only to learn whether it is there. Its credit comes last and is checked by its
        // beginning alone, then removed so that the rest can be compared exactly.
        if (void* sane = dlopen("libsane.so.1", RTLD_LAZY)) {
            dlclose(sane);
            QVERIFY(credits.last().startsWith("SANE "));
            credits.removeLast();
        }
        // Compares the order as well as the texts, so a library added to the about box needs its
        // line at the same place in this list.
        QCOMPARE(credits, expected);
    }

    void theInfoPageIsBuiltWhenOpened_data() {
        QTest::addColumn<int>("detailLevel");
        QTest::newRow("no -d") << 0;
        QTest::newRow("-d1") << 1;
    }

    void theInfoPageIsBuiltWhenOpened() {
        QFETCH(int, detailLevel);
        SettingsInFolder s(m_dir.path());
        // Created first and then made the current project, so that the info page has a name to
        // show.
        TProjects(s.settings).NewProject("Register 1811");
        s.settings.SetProjectName("Register 1811");
        TServicesController::Config c = config(m_dir.path());
        c.detailLevel = detailLevel;
        QWidget window;
        TCommandRegistry commands(&window);
        TServicesController services(&window, s.settings, commands, c);
        QStringList pages;
        bool closedByEscape = false;
        // The whole visit takes place in this handler, while the box is open. It gathers four
        // texts of the page, which are judged after the box has closed.
        ModalAnswerer answerer([&](QWidget* w) {
            auto* about = qobject_cast<TQuilAboutForm*>(w);
            // Page 1 holds the program information; going to it is what fills the memo.
            about->tcBottom->setCurrentIndex(1);
            pages << about->memoQuillanInfo->toPlainText();
            // The project changes while the box is open: the page shows it when reopened.
            TProjects(s.settings).NewProject("Deeds");
            s.settings.SetProjectName("Deeds");
            about->tcBottom->setCurrentIndex(0);
            QVERIFY(!about->memoQuillanInfo->isVisible());
            about->tcBottom->setCurrentIndex(1);
            pages << about->memoQuillanInfo->toPlainText();
            QTest::keyClick(about->memoQuillanInfo, Qt::Key_D, Qt::ControlModifier);
            pages << about->memoQuillanInfo->toPlainText();
            // Leaving and coming back ends the full view: the page is built again at the level set
            // by detailLevel.
            about->tcBottom->setCurrentIndex(0);
            about->tcBottom->setCurrentIndex(1);
            pages << about->memoQuillanInfo->toPlainText();
            // Sent to the memo, which must let Escape through to close the box instead of keeping
            // it for itself.
            QTest::keyClick(about->memoQuillanInfo, Qt::Key_Escape);
            closedByEscape = !about->isVisible();
        });
        services.HelpAboutActnExecute();
        // First opening, reopened with the other project, after Ctrl+D, and reopened once more.
        // The indices used below depend on these four.
        QCOMPARE(pages.size(), 4);
        QVERIFY(closedByEscape);
        QVERIFY(pages[0].contains("Project name: Register 1811"));
        QVERIFY(pages[1].contains("Project name: Deeds"));
        const bool lists = detailLevel > 0;
        // Index 2 is left out: it is the text after Ctrl+D, which has the lists at either level.
        for (int i : {0, 1, 3}) {
            QCOMPARE(pages[i].contains("Loaded Modules info"), lists);
            QCOMPARE(pages[i].contains("Running Processes info"), lists);
            QVERIFY(pages[i].startsWith("System info\n-----------\nSystem: "));
        }
        // Ctrl+D: the full information, modules and processes included, whatever -d says.
        QVERIFY(pages[2].contains("Loaded Modules info"));
        QVERIFY(pages[2].contains("Running Processes info"));
        // The program's own file is among the modules, so the list has real content and not just a
        // heading.
        QVERIFY(pages[2].contains(QCoreApplication::applicationFilePath()));
    }

    void aCrashIsOfferedAtTheNextStart() {
        // A folder of its own, so the crash report cannot turn up in another test.
        QTemporaryDir folder;
        QProcess child;
        // Dies of a write through a null pointer and leaves its report in the folder.
        child.start(QStringLiteral(QUILLAN_CRASHING_PROGRAM), {folder.path(), "segv"});
        QVERIFY(child.waitForFinished(30000));
        QCOMPARE(child.exitStatus(), QProcess::CrashExit);

        SettingsInFolder s(folder.path());
        QWidget window;
        TCommandRegistry commands(&window);
        // Given the same folder as the child, it takes the place of the program's next start.
        TServicesController services(&window, s.settings, commands, config(folder.path()));
        MessageBoxAnswerer question({QMessageBox::Yes});
        QString report;
        // ModalAnswerer waits until the details are ready, so the text taken here is complete.
        ModalAnswerer answerer(
            [&](QWidget* w) { report = qobject_cast<TExceptionDialog*>(w)->ReportAsText(); });
        // Both the question and the report are modal, so both have been dealt with when this
        // returns.
        services.OfferCrashReport();
        QCOMPARE(question.seen().size(), size_t(1));
        QVERIFY(question.seen().front().text.startsWith("Quillan ended unexpectedly"));
        QCOMPARE(answerer.seen, QStringList{"TExceptionDialog"});
        QVERIFY2(report.startsWith("Quillan ended unexpectedly the last time it ran: SIGSEGV"),
                 qPrintable(report));
        // The function that crashed in the child is named here, in another process, from what the
        // report file holds.
        QVERIFY2(report.contains("writeThroughNullPointer"), qPrintable(report));

        // Offered once.
        services.OfferCrashReport();
        // Still one question in all, so the second call asked nothing.
        QCOMPARE(question.seen().size(), size_t(1));
    }
};

// Widgets are shown here, so a full QApplication is needed.
QTEST_MAIN(tst_ServicesController)
#include "tst_ServicesController.moc"
