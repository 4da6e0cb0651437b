// Typing in the program's editor with the real settings store and a real autoreplacement database:
// the corrections of word-ending keys, Scroll Lock, the autotext and the quick texts.
#include "MessageBoxAnswerer.h"
#include "SettingsWithStore.h"
#include "SqliteConnection.h"
#include "TCommandRegistry.h"
#include "TFormState.h"
#include "TPellRichEdit.h"
#include "TTypingController.h"

#include <QAction>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>
#include <QTextBlock>
#include <QTextEdit>

// Before each test and data row, init() builds a new store with two entries, a window with the
// editor, and a controller wired to both. Tests set the options they need, send keys to the editor
// or trigger the controller's actions, and compare the text, the caret, the signals and the
// settings afterwards. Scroll Lock and the recording of a line reach the controller through hooks,
// which read members of this class, so a test can change them at any moment. The controller also
// shares m_state with the test, and its Correcting flag shows whether the controller is changing
// the text itself.
class tst_TypingController : public QObject {
    Q_OBJECT

private:
    QTemporaryDir m_dir;
    std::unique_ptr<SettingsWithStore> m_fixture;
    TSettingsManager* m_settings = nullptr;
    TPellAutoReplaceSql* m_store = nullptr;
    std::unique_ptr<QWidget> m_window;
    // The editor and the controller are children of m_window and are deleted with it.
    QTextEdit* m_editor = nullptr;
    TTypingController* m_controller = nullptr;
    // Stands in for the keyboard's lock state, which a test couldn't switch reliably.
    bool m_scrollLock = false;
    TFormState m_state;
    std::unique_ptr<TCommandRegistry> m_commands;
    // Counts only those calls of the recording hook that come while Correcting is set.
    int m_recordedWhileCorrecting = 0;
    // Gives each test a database file of its own in the shared directory, so usage counts and
    // entries don't carry over.
    int m_database = 0;

    // Sends one key event per character, so each passes through the controller as if typed by
    // hand.
    void type(const QString& text) { QTest::keyClicks(m_editor, text); }
    void enter() { QTest::keyClick(m_editor, Qt::Key_Return); }

private slots:
    void initTestCase() { QVERIFY(m_dir.isValid()); }

    void init() {
        m_fixture = std::make_unique<SettingsWithStore>(m_dir.path(),
                                                        QString("list%1.qad").arg(++m_database));
        m_settings = m_fixture->settings.get();
        m_store = m_fixture->store;
        QVERIFY(m_store->Active());
        // Both spellings are needed because the lookup is case-sensitive: "teh" alone would not
        // serve a word at the start of a sentence.
        QVERIFY(m_store->AddItem("teh", "the"));
        QVERIFY(m_store->AddItem("Teh", "The"));

        m_window = std::make_unique<QWidget>();
        m_editor = new TPellRichEdit(m_window.get());
        // The framework uses one test object throughout, so whatever a test changed here has to be
        // put back.
        m_scrollLock = false;
        m_recordedWhileCorrecting = 0;
        m_state = TFormState{};
        m_commands = std::make_unique<TCommandRegistry>(m_window.get());
        TypingControllerHooks hooks;
        hooks.scrollLockOn = [this] { return m_scrollLock; };
        // Adding the flag counts 1 during a correction and 0 otherwise.
        hooks.recordCurrentLine = [this] { m_recordedWhileCorrecting += m_state.Correcting; };
        m_controller = new TTypingController(m_editor, *m_settings, m_store, m_state, *m_commands,
                                             hooks, m_window.get());
        m_window->show();
        m_editor->setFocus();
    }

    void cleanup() {
        // The registry was built on the window and goes before it. The window then deletes the
        // editor and the controller, and the settings and the store go last because the controller
        // was given them.
        m_commands.reset();
        m_window.reset();
        m_fixture.reset();
    }

    void corrections_data() {
        QTest::addColumn<QString>("typed");
        QTest::addColumn<bool>("ijException");
        QTest::addColumn<bool>("secondCap");
        QTest::addColumn<bool>("ignoreSecondSpace");
        QTest::addColumn<QString>("result");
        // Two capitals followed by a small letter count as a slip, and the second is lowered. A
        // word all in capitals, as in the next row, is left alone.
        QTest::newRow("two capitals") << "TWo " << true << false << false << "Two ";
        QTest::newRow("all capitals") << "TWO " << true << false << false << "TWO ";
        // With the exception on, the Dutch "IJ" may stay in capitals; the next row shows the same
        // word lowered without it.
        QTest::newRow("IJ word kept") << "IJsland " << true << false << false << "IJsland ";
        QTest::newRow("IJ without exception")
            << "IJsland " << false << false << false << "Ijsland ";
        // Small, capital, small: the first letter is raised and the second lowered. A full stop
        // ends a word just as a space does.
        QTest::newRow("second capital") << "tHe." << true << true << false << "The.";
        QTest::newRow("second capital off") << "tHe." << true << false << false << "tHe.";
        // Two letters are too few to tell a slip from an abbreviation, so both words stay even
        // with the option on.
        QTest::newRow("two-letter word") << "IT iT " << true << true << false << "IT iT ";
        QTest::newRow("in mid-sentence")
            << "so TWo, then" << true << false << false << "so Two, then";
        QTest::newRow("second space dropped") << "a  b" << true << false << true << "a b";
        QTest::newRow("second space kept") << "a  b" << true << false << false << "a  b";
        // The option concerns a space that follows another space, so the single one after the full
        // stop is kept.
        QTest::newRow("space after full stop") << "a. b" << true << false << true << "a. b";
        // The pattern of "TWo" is there, but X continues the word, so no check takes place.
        QTest::newRow("letters do not end a word") << "TWoX" << true << false << false << "TWoX";
    }
    void corrections() {
        QFETCH(QString, typed);
        QFETCH(bool, ijException);
        QFETCH(bool, secondCap);
        QFETCH(bool, ignoreSecondSpace);
        QFETCH(QString, result);
        m_settings->SetIJException(ijException);
        m_settings->SetsEcondCap(secondCap);
        m_settings->SetIgnoreSecondSpace(ignoreSecondSpace);
        type(typed);
        QCOMPARE(m_editor->toPlainText(), result);
        // A correction rewrites text before the caret, which must still end up behind the last
        // typed character.
        QCOMPARE(m_editor->textCursor().position(), result.size());
        QVERIFY(!m_state.Correcting);
    }

    void replacementCountsItsUseInTheFile() {
        m_settings->SetAutoReplace(true);
        QSignalSpy corrected(m_controller, &TTypingController::corrected);
        // The comma ends the word and triggers the lookup. "the" is as long as "teh", so the caret
        // ends at 4.
        type("teh,");
        QCOMPARE(m_editor->toPlainText(), QString("the,"));
        QCOMPARE(m_editor->textCursor().position(), 4);
        QCOMPARE(corrected.count(), 1);

        // Written by the store's own thread within a second, without anything else asking.
        SqliteConnection db;
        QVERIFY(db.Open(m_store->Filename()));
        const auto count = [&] {
            // Stays -1 if the query fails or finds no row, which keeps that apart from a count of
            // 0.
            int value = -1;
            db.Exec("select usage_count from AutoReplace where source='teh'", {},
                    [&](const SqliteRow& row) { value = row.Int(0); });
            return value;
        };
        // Polls until the count arrives, because the writing happens on another thread.
        QTRY_COMPARE(count(), 1);

        // Exact match only, and nothing at all while the setting is off.
        m_editor->clear();
        // "tEH" matches neither entry in case, and "mteh" only ends in one; the whole word has to
        // match.
        type("tEH mteh ");
        QCOMPARE(m_editor->toPlainText(), QString("tEH mteh "));
        m_settings->SetAutoReplace(false);
        m_editor->clear();
        type("teh ");
        QCOMPARE(m_editor->toPlainText(), QString("teh "));
    }

    // The counts a locked file would not take stay queued without a word while typing; the
    // close says once how many could not be saved.
    void countsThatCannotBeWrittenAreReportedOnceAtClose() {
        m_settings->SetAutoReplace(true);
        SqliteConnection holder;
        QVERIFY(holder.Open(m_store->Filename()));
        // The exclusive transaction locks the file against the store's writes until the rollback
        // at the end. Replacing must go on meanwhile.
        QVERIFY(holder.Exec("BEGIN EXCLUSIVE"));
        // Three uses that can't be written have to add up in the queue and appear as ": 3" in the
        // message.
        type("teh teh teh ");
        QCOMPARE(m_editor->toPlainText(), QString("the the the "));
        // Has to exist before the close, since the message box would otherwise wait for a click.
        // It also keeps the boxes it saw, which shows that there was only one.
        MessageBoxAnswerer answerer({QMessageBox::Ok});
        m_controller->SaveCountsAtClose();
        QCOMPARE(answerer.seen().size(), size_t(1));
        QVERIFY2(answerer.seen().front().text.startsWith(
                     "Uses of autoreplacements that could not be counted in\n" +
                     m_store->Filename() + ": 3\n"),
                 qPrintable(answerer.seen().front().text));
        // Releases the lock before cleanup() takes the store down.
        QVERIFY(holder.Rollback());
    }

    void capitalFixThenReplacementWarnsTwice() {
        m_settings->SetAutoReplace(true);
        m_settings->SetWarnOnCorrection(true);
        QSignalSpy corrected(m_controller, &TTypingController::corrected);
        // The capitals are put right first, giving "Teh", and the lookup then uses that word and
        // finds "The". "TEh" itself is not in the list, so the other order would stop at "Teh".
        // Each of the two steps sends its signal.
        type("TEh ");
        QCOMPARE(m_editor->toPlainText(), QString("The "));
        QCOMPARE(corrected.count(), 2);
    }

    void enterReplacesInTheLineItEnds() {
        m_settings->SetAutoReplace(true);
        type("teh");
        // The word stands in the line being left, so it must be replaced there while the caret
        // still arrives at the start of the new line.
        enter();
        QCOMPARE(m_editor->document()->blockCount(), 2);
        QCOMPARE(m_editor->document()->firstBlock().text(), QString("the"));
        QCOMPARE(m_editor->textCursor().block().blockNumber(), 1);
        QCOMPARE(m_editor->textCursor().positionInBlock(), 0);
    }

    void typedCharacterKeepsTheCaretFormat() {
        m_settings->SetAutoReplace(true);
        type("teh");
        // Without a selection this sets the format for the next typed character only. The
        // replacement must not take it over, nor may the correction make the space lose it.
        m_editor->setFontWeight(QFont::Bold);
        type(" ");
        QCOMPARE(m_editor->toPlainText(), QString("the "));
        QTextCursor cursor(m_editor->document());
        // charFormat() describes the character before the position: 3 gives the "e" of "the", 4
        // the space.
        cursor.setPosition(3);
        QCOMPARE(cursor.charFormat().fontWeight(), int(QFont::Normal));
        cursor.setPosition(4);
        QCOMPARE(cursor.charFormat().fontWeight(), int(QFont::Bold));
    }

    void nothingChangesWithScrollLockOnButTheTimerResumes() {
        m_settings->SetAutoReplace(true);
        m_settings->SetIgnoreSecondSpace(true);
        m_settings->SetTimerEnabled(true);
        m_settings->SetTimerResumeWhenTyping(true);
        m_settings->SetTimerPaused(true);
        QSignalSpy resumed(m_controller, &TTypingController::projectTimerResumed);
        m_scrollLock = true;
        // The text holds a double capital, a listed word and a second space, so any of the three
        // corrections would show. Ten keys are typed but only the first finds the timer paused,
        // hence one signal.
        type("TWo teh  x");
        QCOMPARE(m_editor->toPlainText(), QString("TWo teh  x"));
        QVERIFY(!m_settings->TimerPaused());
        QCOMPARE(resumed.count(), 1);
    }

    void selectionIsReplacedWithoutCorrection() {
        m_settings->SetAutoReplace(true);
        // With Scroll Lock on, the words go in uncorrected; it is switched off again before the
        // key that matters.
        m_scrollLock = true;
        type("TWo teh");
        m_scrollLock = false;
        QTextCursor cursor = m_editor->textCursor();
        // Positions 4 to 7 cover "teh". The typed space takes its place behind the existing one,
        // and "TWo" stays too, since overwriting a selection does not count as ending a word.
        cursor.setPosition(4);
        cursor.setPosition(7, QTextCursor::KeepAnchor);
        m_editor->setTextCursor(cursor);
        type(" ");
        QCOMPARE(m_editor->toPlainText(), QString("TWo  "));
    }

    void autoTextWithTheDefaultDefinition() {
        m_settings->SetPictFile("/scans/page12.jpg");
        m_controller->InsertFilenamActn()->trigger();
        QCOMPARE(m_editor->toPlainText(), QString("\n[page12]\n\n"));
        // The default definition holds three line breaks, and each has to start a real paragraph:
        // four blocks in all.
        QCOMPARE(m_editor->document()->blockCount(), 4);
    }

    void folioCounterAtEachNewImage() {
        m_settings->SetInsertFileDefinition("Folio %c%n");
        // In this counter type two values share a folio: 1 gives "1", 2 gives "1v", 3 gives "2"
        // and 4 gives "2v". The stored value rises by one with each insertion, so after three it
        // is 4.
        m_settings->SetCounterType(1);
        m_settings->SetCounterValue(1);
        m_settings->SetInsertFileOnNextImage(true);
        for (int i = 0; i < 3; ++i) {
            QVERIFY(m_controller->InsertAutoTextOnNewImage());
        }
        QCOMPARE(m_editor->toPlainText(), QString("Folio 1\nFolio 1v\nFolio 2\n"));
        QCOMPARE(m_settings->CounterValue(), 4);
        // The line is recorded once per insertion, and each time with Correcting set. The flag has
        // to be cleared again afterwards.
        QCOMPARE(m_recordedWhileCorrecting, 3);
        QVERIFY(!m_state.Correcting);

        // Scroll Lock stops the automatic insertion, not the command.
        m_scrollLock = true;
        // A refused insertion must not use up a number, or the next folio would be skipped.
        QVERIFY(!m_controller->InsertAutoTextOnNewImage());
        QCOMPARE(m_settings->CounterValue(), 4);
        m_controller->InsertAutoText();
        QVERIFY(m_editor->toPlainText().endsWith("Folio 2v\n"));
        m_settings->SetInsertFileOnNextImage(false);
        m_scrollLock = false;
        // Scroll Lock is off again here, so it is the option alone that stops the insertion.
        QVERIFY(!m_controller->InsertAutoTextOnNewImage());
    }

    void quickTextsKeepEndsAndParagraphs_data() {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("stored");
        QTest::newRow("spaces at the ends") << "  two words  "
                                            << "\\x20\\x20two words\\x20\\x20";
        // A paragraph end is stored as \r and comes back as a new paragraph, which toPlainText()
        // gives as \n.
        QTest::newRow("two paragraphs") << "one\ntwo"
                                        << "one\\rtwo";
    }
    void quickTextsKeepEndsAndParagraphs() {
        QFETCH(QString, text);
        QFETCH(QString, stored);
        // The brackets mark the edges of the selection: if a space or a bracket too many or too
        // few were taken, the stored text would differ.
        m_editor->setPlainText("[" + text + "]");
        QTextCursor cursor = m_editor->textCursor();
        cursor.setPosition(1);
        cursor.setPosition(1 + text.size(), QTextCursor::KeepAnchor);
        m_editor->setTextCursor(cursor);
        // The position in the action list is the slot number, so action 3 writes slot 3, and the
        // insert action at the same index reads it.
        m_controller->SetTextActions()[3]->trigger();
        QCOMPARE(m_settings->GetQuickText(3), stored);

        m_editor->clear();
        m_controller->InsertTextActions()[3]->trigger();
        QCOMPARE(m_editor->toPlainText(), text);
        QCOMPARE(m_editor->textCursor().position(), text.size());
        m_controller->InsertTextActions()[4]->trigger();  // an empty slot inserts nothing
        QCOMPARE(m_editor->toPlainText(), text);
    }

    void addSelectionOpensOneListWindowFilledFromIt() {
        m_editor->setPlainText("Dear Sir");
        m_editor->selectAll();
        m_controller->AddReplacementAction()->trigger();
        TEditAutoCorrectionsForm* form = m_controller->AutoReplaceListForm();
        QVERIFY(form && form->isVisible());
        QCOMPARE(form->findChild<QLineEdit*>("edAutoText")->text(), QString("Dear Sir"));
        QCOMPARE(form->findChild<QLineEdit*>("edReplaceText")->text(), QString("Dear Sir"));
        QSignalSpy help(m_controller, &TTypingController::helpRequested);
        form->findChild<QPushButton*>("HelpBtn")->click();
        // value(0) gives an empty result if no signal came, so the comparison fails with 0 instead
        // of reading past the end of the list.
        QCOMPARE(help.value(0).value(0).toInt(), 1000);

        // While the window is open, the other command must return to it rather than create a
        // second one.
        m_controller->AutoTextDlgAction()->trigger();
        QCOMPARE(m_controller->AutoReplaceListForm(), form);
        form->close();
        // The window may be destroyed only after the event loop has turned, so the check is
        // repeated until the pointer is null.
        QTRY_VERIFY(!m_controller->AutoReplaceListForm());
    }

    // The pop-up's submenus hold the quick-text commands themselves: opening it words them
    // after their texts and leaves the empty slots out; closing it shows every command again,
    // since Qt takes the shortcut away from a hidden action.
    void quickTextMenuCaptions() {
        const QString fifty = QString("abcdefghij").repeated(5);
        // 36 characters is the shortest text that gets the suffix, and 50 is long enough to be cut
        // at 40. The other slots stay empty.
        m_settings->SetQuickText(1, fifty.left(36));
        m_settings->SetQuickText(2, fifty);
        QMenu insertMenu;
        QMenu setMenu;
        insertMenu.addActions(m_controller->InsertTextActions());
        setMenu.addActions(m_controller->SetTextActions());
        // The controller looks the submenus up in the registry by these names, so they have to be
        // registered before the pop-up opens.
        m_commands->RegisterMenu("InsertQuickTextMenu", &insertMenu);
        m_commands->RegisterMenu("SetQuickTextMenu", &setMenu);

        m_controller->EditPopupPopup();
        QStringList entries;
        for (QAction* entry : insertMenu.actions())
            if (entry->isVisible())
                entries << entry->text();
        QCOMPARE(entries, (QStringList{"&1 " + fifty.left(36) + " (...)",
                                       "&2 " + fifty.left(40) + " (...)"}));
        // The editor has no selection yet, so there is nothing to store and the whole submenu is
        // disabled.
        QVERIFY(!setMenu.menuAction()->isEnabled());
        // The action now carries a shortened caption, but it must insert all 50 characters from
        // the settings.
        m_commands->Action("InsertText2Actn")->trigger();
        QCOMPARE(m_editor->toPlainText(), fifty);
        m_controller->EditPopupClosed();
        for (QAction* command : m_controller->InsertTextActions())
            QVERIFY(command->isVisible() && command->isEnabled());

        m_editor->setPlainText("x");
        m_editor->selectAll();
        m_controller->EditPopupPopup();
        QVERIFY(setMenu.menuAction()->isEnabled());
        // Slot 0 is empty, so its caption is the number and a space with nothing behind. A set
        // command can still fill such a slot.
        QCOMPARE(m_commands->Action("SetText0Actn")->text(), QString("&0 "));
        QCOMPARE(m_commands->Action("SetText2Actn")->text(), "&2 " + fifty.left(40) + " (...)");
        m_controller->EditPopupClosed();
    }
};

// The editor and the windows need a QApplication, which this macro creates before it runs the
// tests.
QTEST_MAIN(tst_TypingController)
#include "tst_TypingController.moc"
