// Exceptions reach the error report dialog instead of ending the program: from a command
// handler (through the event loop) and from a tracked worker thread, each with a stack
// trace naming the function that threw. The dialog is never entered twice, keeps what it
// has when part of the report fails, copies the whole report, sizes its details as a user
// expects, and sends the report through the mail program with an argument vector.
#include "DialogWatcher.h"
#include "ExceptionTracking.h"
#include "TPellApplication.h"

#include <QAction>
#include <QClipboard>
#include <QDir>
#include <QFile>
#include <QMainWindow>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QTest>
#include <QThread>
#include <stdexcept>

namespace {

// Kept out of line, so that the function has a frame of its own: the first frame of the exception
// stack must name it, which inlining into the caller would spoil.
[[gnu::noinline]] void throwFromCommandHandler() {
    throw std::runtime_error("The page list is damaged");
}

// Out of line for the same reason. The text has no full stop, so the one seen in "page 7 of 6."
// was added by the report.
[[gnu::noinline]] void throwOnWorker() {
    throw std::out_of_range("page 7 of 6");
}

}  // namespace

class tst_ExceptionDialog : public QObject {
    Q_OBJECT
private:
    // The instance is the one that main creates before it runs the tests, so the pointer stays
    // valid through all of them.
    TPellApplication* app() { return TPellApplication::Instance(); }

    // A window with a command whose handler throws, triggered by its shortcut.
    struct CommandWindow {
        // Declared first because the initialisers of action and editor take its address. As their
        // parent it also deletes both.
        QMainWindow window;
        QAction* action = new QAction(&window);
        QPlainTextEdit* editor = new QPlainTextEdit(&window);
        // The handler runs inside the emission of triggered, so what it throws travels up through
        // Qt's own event delivery, as it would from a real command.
        explicit CommandWindow(std::function<void()> handler) {
            window.setObjectName("TMainForm");
            // The name is looked for in the report, in the line QPlainTextEdit "Editor".
            editor->setObjectName("Editor");
            window.setCentralWidget(editor);
            action->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_T));
            // Having the window as parent is not enough: the shortcut works only once the action
            // is added to a widget.
            window.addAction(action);
            QObject::connect(action, &QAction::triggered, handler);
            window.show();
            // The hierarchy of active controls in the report starts at the widget with the focus.
            editor->setFocus();
        }
        // A shortcut needs its window to be active, so the key is sent only after that. True says
        // that the key was sent, not that a report came; the tests wait for the report themselves.
        bool trigger() {
            if (!QTest::qWaitForWindowActive(&window))
                return false;
            QTest::keyClick(editor, Qt::Key_T, Qt::ControlModifier);
            return true;
        }
    };

private slots:
    void initTestCase() { QVERIFY(app()); }
    // The application outlives each test, so sources set by one of them would otherwise still be
    // in use in the next.
    void init() { app()->SetReportSources({}); }

    void anExceptionFromACommandHandlerIsReported() {
        bool closedDetails = false;
        bool usable = false;
        // QVERIFY returns without a value when it fails and so cannot stand in a lambda that
        // returns bool. The findings are carried out in variables and checked after the dialog is
        // done.
        DialogWatcher watcher([&](TExceptionDialog* d) {
            // Read before the details are opened below, which would change the answer.
            closedDetails = !d->DetailsVisible();
            usable = d->SendBtn->isEnabled() && d->OkBtn->isEnabled();
            // Ctrl+C in the details copies the whole report, not a selection.
            d->SetDetailsVisible(true);
            d->DetailsMemo->setFocus();
            QTest::keyClick(d->DetailsMemo, Qt::Key_C, Qt::ControlModifier);
            return true;
        });
        CommandWindow w(throwFromCommandHandler);
        QVERIFY(w.trigger());
        QTRY_COMPARE(watcher.reports.size(), 1);
        QVERIFY(closedDetails);
        QVERIFY(usable);

        const QString report = watcher.reports.front();
        QCOMPARE(QGuiApplication::clipboard()->text(), report);
        const QStringList lines = report.split('\n');
        // The message with its full stop added, an empty line, then the first line of the details.
        QCOMPARE(lines.mid(0, 3), QStringList({"The page list is damaged.", "",
                                               "Exception class: std::runtime_error"}));
        const qsizetype stack = report.indexOf("Exception stack");
        QVERIFY2(stack > 0, qPrintable(report));
        const QString firstFrame = report.mid(stack).section('\n', 2, 2);
        QVERIFY2(firstFrame.contains("throwFromCommandHandler()"), qPrintable(report));
        QVERIFY2(firstFrame.contains("tst_ExceptionDialog.cpp:"), qPrintable(report));
        QVERIFY(report.contains("Call stack for main thread"));
        QVERIFY(report.contains("Active Controls hierarchy:\nQPlainTextEdit \"Editor\""));
        // The program goes on.
        QVERIFY(w.window.isVisible());
    }

    void anExceptionFromAWorkerThreadIsReported() {
        DialogWatcher watcher;
        QThread* worker = ExceptionTracking::CreateTrackedThread(throwOnWorker, "scanner");
        worker->start();
        // The wait blocks the main thread without running its events, so the report can come only
        // in QTRY_COMPARE below.
        QVERIFY(worker->wait(10000));
        // Allowed only now that the thread has ended. The report that follows must manage without
        // the thread object.
        delete worker;
        QTRY_COMPARE(watcher.reports.size(), 1);
        const QString report = watcher.reports.front();
        QVERIFY(report.startsWith("page 7 of 6.\n"));
        QVERIFY(report.contains("Exception class: std::out_of_range"));
        QVERIFY(report.contains(QRegularExpression("Thread: scanner \\(ID \\d+\\)")));
        const QString firstFrame =
            report.mid(report.indexOf("Exception stack")).section('\n', 2, 2);
        QVERIFY2(firstFrame.contains("throwOnWorker()"), qPrintable(report));
    }

    void anExceptionWhileAReportShowsGetsThePlainMessage() {
        // The callback needs the watcher it is itself passed to, so it goes through a pointer.
        // That is set before the command is triggered, and thus before a dialog can call back.
        DialogWatcher* watcherPtr = nullptr;
        // The callback may run again for the same dialog while it returns false; the flag keeps
        // the second failure to one.
        bool thrown = false;
        DialogWatcher watcher([&](TExceptionDialog*) {
            // A second failure while the report is up: its own event, its own exception. The
            // report stays open until the plain message about it has been seen.
            if (!thrown) {
                thrown = true;
                // Thrown from a timer, the exception rises from the event loop that runs while the
                // dialog is open, and not from within this callback.
                QTimer::singleShot(0, [] { throw std::logic_error("Second failure"); });
            }
            return !watcherPtr->plainMessages.isEmpty();
        });
        watcherPtr = &watcher;
        CommandWindow w(throwFromCommandHandler);
        QVERIFY(w.trigger());
        QTRY_COMPARE(watcher.reports.size(), 1);
        QCOMPARE(watcher.plainMessages, QStringList{"Second failure."});
        // Once the dialog is gone the mark must be cleared too, or later exceptions would be taken
        // for second failures.
        QVERIFY(!app()->ReportShowing());
    }

    void aReportThatCannotBeBuiltWholeShowsWhatItHas() {
        ReportSources sources;
        // The return type is spelled out because a body that only throws would be deduced as void,
        // which does not fit a source of ProgramState.
        sources.program = []() -> ProgramState { throw std::runtime_error("no settings"); };
        app()->SetReportSources(sources);
        bool usable = false;
        DialogWatcher watcher([&](TExceptionDialog* d) {
            usable = d->OkBtn->isEnabled() && d->DetailsBtn->isEnabled() && d->SendBtn->isEnabled();
            return true;
        });
        CommandWindow w(throwFromCommandHandler);
        QVERIFY(w.trigger());
        QTRY_COMPARE(watcher.reports.size(), 1);
        QVERIFY(usable);
        const QString report = watcher.reports.front();
        // The section that failed is replaced by one line with its name and the text of the
        // exception.
        QVERIFY(report.contains("(Quillan basic info could not be added: no settings)"));
        QVERIFY(report.contains("System info"));
        QVERIFY(report.contains("Exception stack"));
    }

    void theDetailsAreaSizes() {
        CaughtException e;
        e.className = "std::bad_alloc";
        std::unique_ptr<TExceptionDialog> d(TExceptionDialog::ForException(e, {}));
        d->show();
        QVERIFY(QTest::qWaitForWindowExposed(d.get()));
        // The details are filled in after the dialog shows, so the sizes are looked at only when
        // that is done.
        QTRY_VERIFY(d->DetailsReady());
        QVERIFY(!d->DetailsVisible());
        QVERIFY(d->DetailsBtn->text().endsWith(">>"));
        const int closed = d->height();
        // Equal minimum and maximum fix the height: with the details closed there is nothing that
        // could use more room.
        QCOMPARE(d->minimumHeight(), closed);
        QCOMPARE(d->maximumHeight(), closed);
        // A disabled widget takes no focus, so the Tab key does not lead into the hidden area.
        QVERIFY(!d->DetailsMemo->isEnabled());

        QTest::mouseClick(d->DetailsBtn, Qt::LeftButton);
        QVERIFY(d->DetailsVisible());
        QVERIFY(d->DetailsBtn->text().startsWith("<<"));
        QVERIFY(d->DetailsMemo->isEnabled());
        // Opened, the dialog keeps at least 100 pixels for the details.
        QCOMPARE(d->minimumHeight(), closed + 100);
        QVERIFY(d->maximumHeight() > closed + 100);
        // Well above the minimum of closed + 100, so that a dialog reopened at its minimum would
        // fail the last check.
        d->resize(d->width(), closed + 300);
        QTRY_COMPARE(d->height(), closed + 300);

        // Closed and opened again, it comes back at the height it had.
        QTest::mouseClick(d->DetailsBtn, Qt::LeftButton);
        QTRY_COMPARE(d->height(), closed);
        QTest::mouseClick(d->DetailsBtn, Qt::LeftButton);
        QTRY_COMPARE(d->height(), closed + 300);
    }

    void sendHandsTheReportToTheMailProgramAsArguments() {
        // A stand-in for xdg-email that writes its arguments, one per NUL-ended record.
        QTemporaryDir bin;
        const QString out = bin.filePath("arguments");
        const QString mailer = bin.filePath("xdg-email");
        {
            QFile script(mailer);
            QVERIFY(script.open(QIODevice::WriteOnly));
            // The arguments go to a temporary name first and are then moved, so the file the test
            // waits for is complete as soon as it exists.
            script.write("#!/bin/sh\nfor a in \"$@\"; do printf '%s\\0' \"$a\"; done > \"" +
                         out.toUtf8() + ".tmp\"\nmv \"" + out.toUtf8() + ".tmp\" \"" +
                         out.toUtf8() + "\"\n");
        }
        QFile::setPermissions(mailer, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
        const QByteArray path = qgetenv("PATH");
        qputenv("PATH", QFile::encodeName(bin.path()) + ':' + path);

        ReportSources sources;
        sources.bugReportAddress = "bugs@quillan.example";
        app()->SetReportSources(sources);
        const QString trap = bin.filePath("injected");
        // Quotes, a command substitution, backticks, a semicolon and an ampersand: run through a
        // shell, this text would create the file trap.
        const std::string hostile = "Bad name \"$(touch " + trap.toStdString() + ")\"; `touch " +
                                    trap.toStdString() + "` & touch " + trap.toStdString();
        DialogWatcher watcher([](TExceptionDialog* d) {
            QTest::mouseClick(d->SendBtn, Qt::LeftButton);
            return true;
        });
        CommandWindow w([&] { throw std::runtime_error(hostile); });
        QVERIFY(w.trigger());
        QTRY_COMPARE(watcher.reports.size(), 1);
        QTRY_VERIFY(QFile::exists(out));
        qputenv("PATH", path);

        QFile f(out);
        QVERIFY(f.open(QIODevice::ReadOnly));
        QList<QByteArray> args = f.readAll().split('\0');
        // Each record ends in NUL, so the split yields an empty piece after the last one: "a\0b\0"
        // gives "a", "b" and "".
        args.removeLast();
        // Five fixed arguments, then --body and the whole report as a single one, line breaks
        // included.
        QCOMPARE(args.size(), 7);
        QCOMPARE(args.mid(0, 5), QList<QByteArray>({"--utf8", "--to", "bugs@quillan.example",
                                                    "--subject", "Quillan bug report"}));
        QCOMPARE(args[5], QByteArray("--body"));
        QCOMPARE(QString::fromUtf8(args[6]), watcher.reports.front());
        QVERIFY(args[6].startsWith(QByteArray::fromStdString(hostile)));
        // No part of the message was run as a command.
        QVERIFY(!QFile::exists(trap));
    }
};

// Written out because the tests need a TPellApplication, where QTEST_MAIN would create a plain
// QApplication.
int main(int argc, char** argv) {
    TPellApplication app(argc, argv);
    tst_ExceptionDialog test;
    return QTest::qExec(&test, argc, argv);
}

#include "tst_ExceptionDialog.moc"
