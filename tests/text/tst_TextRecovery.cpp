// Unsaved text in the real main window surviving a kill: a child process runs the window,
// types and is killed with SIGKILL; the next window offers the text beside the saved one,
// and restoring gives exactly what was typed, formatting included. A save, a discarded
// change and a normal close leave no recovery file; "keep for later" and a damaged file do.
#include "MessageBoxAnswerer.h"
#include "RecoveryFile.h"
#include "RtfReader.h"
#include "RtfWriter.h"
#include "TCommandRegistry.h"
#include "TMainForm.h"
#include "TRecoveryDialog.h"
#include "TRecoveryJournal.h"
#include "TSettingsManager.h"
#include "TTextDocumentController.h"
#include "TestIniLocation.h"
#include "TextFileFixtures.h"

#include <QAction>
#include <QDir>
#include <QFile>
#include <QLabel>
#include <QProcess>
#include <QPushButton>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTest>
#include <QTextEdit>

#include <deque>

namespace {

// Answers the recovery dialogs as a user would, recording what each one showed.
class RecoveryDialogAnswerer : public QObject {
public:
    // Copies of the texts, because the dialog may be gone by the time a test looks at them.
    struct Seen {
        QString recovered;
        QString saved;
        QString savedHeading;
        QString intro;
    };

    // The timer also fires inside a modal dialog's own event loop, where the test's code is held
    // up. Create the answerer before the window, so that it is already polling when the first
    // dialog opens.
    explicit RecoveryDialogAnswerer(std::deque<TRecoveryDialog::Choice> answers)
        : m_answers(std::move(answers)) {
        connect(&m_timer, &QTimer::timeout, this, &RecoveryDialogAnswerer::poll);
        m_timer.start(10);
    }
    const std::vector<Seen>& seen() const { return m_seen; }

private:
    void poll() {
        // Each time the dialog is the active window it gets the next answer: a discard
        // that was not confirmed leaves it open for another.
        auto* dialog = qobject_cast<TRecoveryDialog*>(QApplication::activeModalWidget());
        // Null without a modal window and also when another kind, such as a message box, is in
        // front. No answer is used up then.
        if (!dialog)
            return;
        // The mark sits on the dialog itself, so a dialog that stays open over several answers is
        // recorded once, while a new one is recorded again.
        if (!dialog->property("seen").toBool()) {
            dialog->setProperty("seen", true);
            m_seen.push_back({dialog->RecoveredView->toPlainText(),
                              dialog->SavedView->toPlainText(),
                              dialog->findChild<QLabel*>("SavedLabel")->text(),
                              dialog->findChild<QLabel*>("IntroLabel")->text()});
        }
        // When the answers run out the dialog is still closed, by keeping the text. Tests that
        // pass an empty list rely on this, as an unanswered dialog would block them.
        const auto answer = m_answers.empty() ? TRecoveryDialog::KeepForLater : m_answers.front();
        if (!m_answers.empty())
            m_answers.pop_front();
        QPushButton* button = answer == TRecoveryDialog::Restore        ? dialog->RestoreButton
                              : answer == TRecoveryDialog::KeepForLater ? dialog->KeepButton
                                                                        : dialog->DiscardButton;
        // click() runs the button's handlers before it returns, so the texts are copied and the
        // answer is taken off the queue beforehand.
        button->click();
    }

    QTimer m_timer;
    std::deque<TRecoveryDialog::Choice> m_answers;
    std::vector<Seen> m_seen;
};

}  // namespace

// Each test works in a fresh temporary folder. Settings and recovery files are located from it,
// and the child process is given the same folder, so a window started later finds what an earlier
// one or a killed child left. Recovery files are counted on disk, after waiting for the journal
// where a window is still at work.
class tst_TextRecovery : public QObject {
    Q_OBJECT
private:
    std::unique_ptr<QTemporaryDir> m_dir;

    QString path(const QString& name) const { return m_dir->filePath(name); }
    IniLocation locate() const { return LocateTestIni(m_dir->path()); }
    QString recoveryFolder() const { return TRecoveryJournal::FolderIn(locate().DataFolder); }
    // Looks at the folder itself, not below it, so files moved to its "damaged" subfolder do not
    // count. Sorting by name keeps the order fixed.
    QStringList recoveryFiles() const {
        return QDir(recoveryFolder()).entryList({"*.qrec"}, QDir::Files, QDir::Name);
    }

    // The real window in a child process types into textFile (empty: an untitled text)
    // and is killed with SIGKILL once its journal has the text. Returns the caret position.
    int typeAndKill(const QString& textFile) {
        QProcess child;
        // The child's error output goes to the test's own, leaving standard output for the one
        // line awaited below.
        child.setProcessChannelMode(QProcess::ForwardedErrorChannel);
        child.start(QStringLiteral(QUILLAN_RECOVERY_TYPIST), {m_dir->path(), textFile});
        int caret = -1;
        if (child.waitForStarted(30000)) {
            QElapsedTimer waited;
            waited.start();
            // Output can arrive in pieces, so this waits for a whole line, in steps of a second
            // and for about a minute at most.
            while (!child.canReadLine() && waited.elapsed() < 60000)
                child.waitForReadyRead(1000);
            const QByteArray line = child.readLine().trimmed();
            // "ready 42" gives 42. Without such a line the result stays -1, as it does when the
            // child did not start.
            if (line.startsWith("ready "))
                caret = line.mid(6).toInt();
        }
        child.kill();  // SIGKILL: nothing of a normal end runs
        child.waitForFinished(30000);
        return caret;
    }

    // A start that offers nothing and reports nothing.
    void startsWithoutOffers() {
        // Both answerers come before the window, so an unexpected dialog is recorded rather than
        // left blocking the test.
        MessageBoxAnswerer boxes({});
        RecoveryDialogAnswerer offers({});
        TMainForm w(locate(), {});
        w.show();
        QVERIFY(QTest::qWaitForWindowExposed(&w));
        // An offer could come a little after the window is shown; checking at once might pass too
        // early.
        QTest::qWait(100);
        QVERIFY(boxes.seen().empty());
        QVERIFY(offers.seen().empty());
        QVERIFY(w.close());
    }

    // Appends to the end of the text and returns once the recovery file is on disk. A failed check
    // in here leaves only this helper: the failure is recorded, but the calling test carries on.
    void typeInWindow(TMainForm& w, const QString& text) {
        w.Editor()->setFocus();
        w.Editor()->moveCursor(QTextCursor::End);
        QTest::keyClicks(w.Editor(), text);
        TRecoveryJournal* journal = w.TextDocument()->Journal();
        // The file name appears only after the event loop has run for a while, so it is awaited
        // first, and then the writing itself.
        QTRY_VERIFY(!journal->CurrentFile().isEmpty());
        QVERIFY(journal->WaitUntilWritten());
        QVERIFY(QFile::exists(journal->CurrentFile()));
    }

private slots:
    // Moves Qt's standard locations to test folders, away from the user's own settings.
    void initTestCase() { QStandardPaths::setTestModeEnabled(true); }
    void init() {
        // Replacing the pointer also deletes the previous test's folder with all its files.
        m_dir = std::make_unique<QTemporaryDir>();
        QVERIFY(m_dir->isValid());
    }

    void aKilledWindowsTextIsOfferedAndRestoredExactly() {
        const QString text = path("page-17.rtf");
        const QByteArray saved = rtfOf("Saved line.");
        writeFile(text, saved);
        const int caret = typeAndKill(text);
        QVERIFY(caret > 0);
        QCOMPARE(recoveryFiles().size(), 1);
        // This test does not write expected.rtf; the child leaves it in the shared folder as the
        // measure for the restored text.
        const QByteArray expected = readFile(path("expected.rtf"));

        RecoveryDialogAnswerer answerer({TRecoveryDialog::Restore});
        TMainForm w(locate(), {});
        w.show();
        QVERIFY(QTest::qWaitForWindowExposed(&w));
        // The offer is recorded before Restore is clicked, so a count of 1 does not yet mean that
        // the text is back. The editor is therefore polled further down.
        QTRY_COMPARE(answerer.seen().size(), size_t(1));
        const auto& offer = answerer.seen().front();
        QVERIFY(offer.intro.contains(text));
        QCOMPARE(offer.saved, QString("Saved line."));
        QCOMPARE(offer.recovered, QString("Saved line.\nTyped before the kill, bold and italic\n"
                                          "\u00e4\u00f6\u00fc at the end"));

        // In the editor exactly as typed, marked modified; the file is untouched.
        QTRY_COMPARE(RtfWriter::Write(w.Editor()->document()), expected);
        QCOMPARE(w.TextDocument()->EditFile(), text);
        QVERIFY(w.TextModified());
        QVERIFY(w.windowTitle().endsWith("(Modified)"));
        QCOMPARE(w.Editor()->textCursor().position(), caret);
        QCOMPARE(readFile(text), saved);
        // The restored text is this run's to keep safe now; the old file is gone.
        TRecoveryJournal* journal = w.TextDocument()->Journal();
        // Exactly one file, and it is the one this window's journal writes now. A leftover from
        // the killed run would make the list longer.
        QCOMPARE(recoveryFiles(), QStringList{QFileInfo(journal->CurrentFile()).fileName()});

        // Saving writes the file and ends the recovery.
        QVERIFY(w.DoTextSave());
        // The journal may still be at work after the save, so wait before looking at the folder.
        QVERIFY(journal->WaitUntilWritten());
        QCOMPARE(readFile(text), expected);
        QVERIFY(recoveryFiles().isEmpty());
        QVERIFY(w.close());
    }

    void anUntitledTextIsKeptForLaterOfferedAgainAndDiscarded() {
        // The caret is not needed here; the count on the next line shows that the child got as far
        // as leaving a recovery file.
        typeAndKill(QString());
        QCOMPARE(recoveryFiles().size(), 1);
        {
            // The block ends the window and the answerer, so that the next block is a true new
            // start.
            RecoveryDialogAnswerer answerer({TRecoveryDialog::KeepForLater});
            TMainForm w(locate(), {});
            w.show();
            QTRY_COMPARE(answerer.seen().size(), size_t(1));
            QCOMPARE(answerer.seen().front().savedHeading, QString("The text was never saved"));
            QVERIFY(!w.TextModified());
            QVERIFY(w.close());
        }
        QCOMPARE(recoveryFiles().size(), 1);
        // The kept file has a new ending that still matches *.qrec, so it is counted here and
        // offered again at the next start.
        QVERIFY(recoveryFiles().constFirst().endsWith(".kept.qrec"));
        {
            // Discarding asks first; "No" there leaves it.
            MessageBoxAnswerer confirm({QMessageBox::No, QMessageBox::Yes});
            RecoveryDialogAnswerer answerer({TRecoveryDialog::Discard, TRecoveryDialog::Discard});
            TMainForm w(locate(), {});
            w.show();
            // One dialog, two questions: Discard, "No", Discard again, "Yes". The dialog stays
            // open in between, so the answerer below has recorded only one.
            QTRY_COMPARE(confirm.seen().size(), size_t(2));
            QCOMPARE(confirm.seen().front().caption, QString("Discard recovered text"));
            QCOMPARE(answerer.seen().size(), size_t(1));
            QVERIFY(answerer.seen().front().intro.contains("You kept this text for later."));
            QTRY_VERIFY(recoveryFiles().isEmpty());
            QVERIFY(w.close());
        }
        startsWithoutOffers();
    }

    void savingDiscardingAndClosingLeaveNoRecoveryFile_data() {
        QTest::addColumn<QString>("how");
        QTest::newRow("save command") << "save";
        QTest::newRow("close, saving") << "close-yes";
        QTest::newRow("close, not saving") << "close-no";
        QTest::newRow("another text, not saving") << "open-no";
        QTest::newRow("undone to the saved text") << "undo";
    }
    void savingDiscardingAndClosingLeaveNoRecoveryFile() {
        QFETCH(QString, how);
        const QString text = path("t.rtf");
        writeFile(text, rtfOf("on disk"));
        // The part after the dash is the reply to the question about saving: "close-yes" gives
        // "yes". "save" and "undo" have no dash and give an empty string, which queues "No".
        const QString answer = how.section('-', 1);
        MessageBoxAnswerer answerer(
            {answer == "yes" ? QMessageBox::Yes : QMessageBox::No, QMessageBox::Ok});
        TMainForm w(locate(), {});
        w.show();
        QVERIFY(QTest::qWaitForWindowExposed(&w));
        QVERIFY(w.EditorLoadFileOrNew(text, false, false, false));
        typeInWindow(w, " changed");
        // Shows that there was a recovery file to remove; without this the empty list at the end
        // would prove nothing.
        QCOMPARE(recoveryFiles().size(), 1);

        if (how == "save") {
            w.Commands()->Action("FileSaveActn")->trigger();
        } else if (how.startsWith("close")) {
            QVERIFY(w.close());
        } else if (how == "open-no") {
            // An empty name asks for a new text in place of the changed one, which brings up the
            // question about saving.
            w.TextDocument()->OpenEditorFile(QString());
        } else {
            // Typing may be stored as one undo step or several, so undo until none is left.
            while (w.Editor()->document()->isUndoAvailable())
                w.Editor()->undo();
            QVERIFY(!w.TextModified());
        }
        QVERIFY(w.TextDocument()->Journal()->WaitUntilWritten());
        QCOMPARE(recoveryFiles(), QStringList());
        // The condition takes in both comparisons: "close-yes" and "save" expect the changed text,
        // the other three the text as it was.
        QCOMPARE(rtfText(text), how.endsWith("yes") || how == "save" ? QString("on disk changed")
                                                                     : QString("on disk"));
        if (!how.startsWith("close"))
            QVERIFY(w.close());
    }

    void aDamagedRecoveryFileIsReportedAndKeptAside() {
        // No window has run in this test yet, so the folder has to be made here.
        QDir().mkpath(recoveryFolder());
        const QByteArray whole = RecoveryFile::Encode(
            {path("x.rtf"), {}, 0, QDateTime::currentDateTimeUtc()}, rtfOf("hours of typing"));
        const QString damaged = QDir(recoveryFolder()).filePath("x.1.s.qrec");
        // The last four bytes are missing, as after an interrupted write, while the name still
        // looks like any recovery file's.
        writeFile(damaged, whole.left(whole.size() - 4));
        {
            MessageBoxAnswerer answerer({QMessageBox::Ok});
            RecoveryDialogAnswerer offers({});
            TMainForm w(locate(), {});
            w.show();
            QTRY_COMPARE(answerer.seen().size(), size_t(1));
            QCOMPARE(answerer.seen().front().caption, QString("Damaged recovery file"));
            const QString keptAs = QDir(recoveryFolder()).filePath("damaged/x.1.s.qrec");
            QVERIFY(answerer.seen().front().text.contains(keptAs));
            // The damaged file is moved as it is, byte for byte, and the next check shows that it
            // is gone from its old place.
            QCOMPARE(readFile(keptAs), whole.left(whole.size() - 4));
            QVERIFY(!QFile::exists(damaged));
            QVERIFY(offers.seen().empty());
            QVERIFY(w.close());
        }
        // Reported once: it is no longer among the files offered.
        startsWithoutOffers();
    }

    void aProjectsTextsAreOfferedWhenTheProjectOpens() {
        {
            // This window only enters the project in the list and writes it out, so that the next
            // window knows "Church book" from its start.
            TMainForm w(locate(), {});
            w.GlobalSettings()->AddToProjectsList("Church book");
            w.GlobalSettings()->WriteProjectsList();
            QVERIFY(w.close());
        }
        QDir().mkpath(recoveryFolder());
        // Leaves a recovery file as an earlier run would, with the project both in the file's name
        // and in its contents.
        auto leave = [&](const QString& project, const QString& text) {
            const QString name = RecoveryFile::FileNameFor(path(text + ".rtf"), project, "old");
            writeFile(QDir(recoveryFolder()).filePath(name),
                      RecoveryFile::Encode(
                          {path(text + ".rtf"), project, 0, QDateTime::currentDateTimeUtc()},
                          rtfOf(text)));
        };
        leave("Church book", "baptisms");
        // This project was never added to the list, which to the window is the same as one that
        // has been deleted.
        leave("Deleted since", "orphan");

        RecoveryDialogAnswerer answerer({});
        TMainForm w(locate(), {});
        w.show();
        // At the start: the text of a project that no longer exists, not the other one.
        QTRY_COMPARE(answerer.seen().size(), size_t(1));
        QCOMPARE(answerer.seen().front().recovered, QString("orphan"));
        // Leaves time for a wrong second offer, which the unchanged count then rules out.
        QTest::qWait(100);
        QCOMPARE(answerer.seen().size(), size_t(1));

        // Setting the project's name is what brings up the offer for its texts. The empty answer
        // list keeps both texts for later.
        w.GlobalSettings()->SetProjectName("Church book");
        QTRY_COMPARE(answerer.seen().size(), size_t(2));
        QCOMPARE(answerer.seen().back().recovered, QString("baptisms"));
        QVERIFY(answerer.seen().back().intro.contains("Project: Church book"));
        QVERIFY(w.close());
    }

private:
    // An unreadable file gives a marker instead of an empty string, so that the comparison fails
    // and shows why.
    static QString rtfText(const QString& name) {
        QTextDocument doc;
        if (!RtfReader::Read(readFile(name), &doc).Ok)
            return QStringLiteral("<unreadable>");
        return doc.toPlainText();
    }
};

// Unlike tests that work on a bare document, this one shows real windows and needs a full widget
// application.
QTEST_MAIN(tst_TextRecovery)
#include "tst_TextRecovery.moc"
