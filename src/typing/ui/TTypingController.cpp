// The typing controller: applies the correction rules to the editor and runs the quick-text,
// autotext and list commands.
#include "TTypingController.h"

#include "AutoCorrectRules.h"
#include "AutoText.h"
#include "PellAutoReplaceSql.h"
#include "PellUtils.h"
#include "QuickTextCoding.h"
#include "TCommandRegistry.h"
#include "TEditAutoCorrectionsForm.h"
#include "TFormState.h"
#include "TSettingsManager.h"
#include "UndoSteps.h"

#include <QAction>
#include <QApplication>
#include <QKeyEvent>
#include <QMenu>
#include <QSoundEffect>
#include <QTextBlock>
#include <QTextDocument>
#include <QTextEdit>
#include <QUrl>

namespace {
// Holds the editor's repainting while the program itself edits the text.
class RepaintPause {
public:
    // Not to be nested on one editor: the destructor switches updates on whatever their state was
    // before, so an inner pause would end the outer one early.
    explicit RepaintPause(QTextEdit* editor) : m_editor(editor) {
        m_editor->viewport()->setUpdatesEnabled(false);
    }
    ~RepaintPause() { m_editor->viewport()->setUpdatesEnabled(true); }
    RepaintPause(const RepaintPause&) = delete;
    RepaintPause& operator=(const RepaintPause&) = delete;

private:
    QTextEdit* m_editor;
};

// Line breaks as the editor's document wants them: CR, LF and CRLF start a paragraph,
// VT is a line break inside one.
QString toDocumentText(QString text) {
    // CRLF goes first; otherwise its two characters would each start a paragraph and leave an
    // empty one between the lines.
    text.replace(QLatin1String("\r\n"), QString(QChar::ParagraphSeparator));
    text.replace(QLatin1Char('\r'), QChar::ParagraphSeparator);
    text.replace(QLatin1Char('\n'), QChar::ParagraphSeparator);
    text.replace(QChar(11), QChar::LineSeparator);
    return text;
}
}  // namespace

TTypingController::TTypingController(QTextEdit* editor, TSettingsManager& settings,
                                     TPellAutoReplaceBase* store, TFormState& state,
                                     TCommandRegistry& commands, TypingControllerHooks hooks,
                                     QWidget* window)
    : QObject(window),
      m_editor(editor),
      m_settings(settings),
      m_store(store),
      m_state(state),
      m_commands(commands),
      m_hooks(std::move(hooks)),
      m_window(window) {
    // As an event filter the controller sees each key before the editor does, which lets it
    // correct the finished word first or swallow the key.
    m_editor->installEventFilter(this);
    registerCommands();
}

TTypingController::~TTypingController() {
    // The list window is a child of m_window and not of this object, yet it uses the same settings
    // and store, so it is deleted here explicitly.
    delete m_listForm;
}

void TTypingController::registerCommands() {
    // The captions of the quick-text commands are their texts, set when the pop-up opens.
    static const char* const slotCaptions[] = {"&0", "&1", "&2", "&3", "&4",
                                               "&5", "&6", "&7", "&8", "&9"};
    static const char* const insertNames[] = {
        "InsertText0Actn", "InsertText1Actn", "InsertText2Actn", "InsertText3Actn",
        "InsertText4Actn", "InsertText5Actn", "InsertText6Actn", "InsertText7Actn",
        "InsertText8Actn", "InsertText9Actn"};
    static const char* const setNames[] = {
        "SetText0Actn", "SetText1Actn", "SetText2Actn", "SetText3Actn", "SetText4Actn",
        "SetText5Actn", "SetText6Actn", "SetText7Actn", "SetText8Actn", "SetText9Actn"};
    // Slot and digit match: slot 3 is inserted with Alt+3 and set with Alt+Shift+3. Both lists are
    // filled in slot order, because EditPopupPopup uses the slot as the index into them.
    for (int slot = 0; slot <= 9; ++slot) {
        const auto digit = Qt::Key(Qt::Key_0 + slot);
        m_insertTextActions << m_commands.Register(
            {.name = insertNames[slot],
             .category = "TextActions",
             .caption = slotCaptions[slot],
             .secondaryShortcuts = {QKeySequence(Qt::ALT | digit)},
             .tag = slot},
            [this, slot] { InsertQuickText(slot); });
        m_setTextActions << m_commands.Register(
            {.name = setNames[slot],
             .category = "TextActions",
             .caption = slotCaptions[slot],
             .secondaryShortcuts = {QKeySequence(Qt::ALT | Qt::SHIFT | digit)},
             .tag = slot},
            [this, slot] { SetQuickTextFromSelection(slot); });
    }
    m_insertFilenamActn =
        m_commands.Register({.name = "InsertFilenamActn",
                             .category = "MiscActions",
                             .caption = QT_TR_NOOP("&Insert autotext"),
                             .shortcut = QKeySequence(Qt::CTRL | Qt::ALT | Qt::Key_F)},
                            [this] { InsertAutoText(); });
    // Without an autoreplacement store there is no list to edit.
    m_autoTextDlgAction =
        m_commands.Register({.name = "actAutoTextDlg",
                             .category = "MiscActions",
                             .caption = QT_TR_NOOP("Edit autoreplacements list..."),
                             .enabled = m_store != nullptr,
                             .visible = m_store != nullptr},
                            [this] { ShowAutoReplaceList(); });
    m_addReplacementAction =
        m_commands.Register({.name = "actAddReplacement",
                             .category = "MiscActions",
                             .caption = QT_TR_NOOP("Add selection to replacements list..."),
                             .shortcut = QKeySequence(Qt::CTRL | Qt::ALT | Qt::Key_C)},
                            [this] { AddSelectionToReplacements(); });
}

bool TTypingController::eventFilter(QObject* watched, QEvent* event) {
    if (watched == m_editor && event->type() == QEvent::KeyPress) {
        const auto* key = static_cast<QKeyEvent*>(event);
        const bool command =
            key->modifiers() & (Qt::ControlModifier | Qt::AltModifier | Qt::MetaModifier);
        // Keys such as the arrows carry no text and pass through, as do combinations with Ctrl,
        // Alt or Meta. Returning true keeps the key from the editor.
        if (!command && key->text().size() == 1 && !EditorKeyPress(key->text().front())) {
            return true;
        }
    }
    return QObject::eventFilter(watched, event);
}

QString TTypingController::wordEndingAt(int end) const {
    // Reads back from the end only as far as the word goes: a paragraph can be long.
    const QTextDocument* document = m_editor->document();
    const int blockStart = document->findBlock(end).position();
    QString before;
    // The first character that is not part of a word is taken along before the loop stops, so
    // WordBefore also sees what precedes the word: "say teh" read from position 7 gives " teh".
    // The loop never goes back beyond the start of the paragraph.
    for (int pos = end - 1; pos >= blockStart; --pos) {
        const QChar c = document->characterAt(pos);
        before.prepend(c);
        if (!IsWordChar(c)) {
            break;
        }
    }
    return WordBefore(before);
}

void TTypingController::SaveCountsAtClose() {
    if (!m_store) {
        return;
    }
    QString error;
    // The result is the number of uses that could not be saved; the user hears of it only when
    // there are some.
    const int lost = m_store->CloseCounts(&error);
    if (lost > 0) {
        ShowMessageBox(m_window,
                       tr("Uses of autoreplacements that could not be counted in\n%1: %2\n\n%3")
                           .arg(m_store->Filename())
                           .arg(lost)
                           .arg(error),
                       tr("Quillan"), QMessageBox::Warning);
    }
}

// Returns true when the editor should insert the key and false when it is to be swallowed. The
// paused timer is resumed before the other checks, so typing in a read-only text resumes it too.
bool TTypingController::EditorKeyPress(QChar key) {
    if (m_settings.TimerEnabled() && m_settings.TimerPaused() &&
        m_settings.TimerResumeWhenTyping()) {
        m_settings.SetTimerPaused(false);
        emit projectTimerResumed();
    }
    // A read-only text is never changed, so no word is corrected and no use is counted.
    if (m_editor->isReadOnly() || (m_hooks.scrollLockOn && m_hooks.scrollLockOn())) {
        return true;
    }
    // With a selection the key replaces the selected text, so it does not complete a word at the
    // caret.
    if (m_editor->textCursor().hasSelection() || !IsWordEndingKey(key)) {
        return true;
    }

    const auto correcting = TFormState::Guard(m_state.Correcting, true);
    // The key is seen before the editor inserts it, so for Enter too the word ends at the
    // caret: the new paragraph does not exist yet.
    const int caret = m_editor->textCursor().position();
    const int end = caret;
    // Taken before the replacements, which move the caret and can change the format it carries.
    const QTextCharFormat caretFormat = m_editor->currentCharFormat();
    bool insertKey = true;

    QString word = wordEndingAt(end);
    // A swallowed space skips the capitals correction, but the lookup of replacements below still
    // runs.
    if (SwallowsSecondSpace(key, word, m_settings.IgnoreSecondSpace())) {
        insertKey = false;
    } else if (const auto fixed = CorrectCapitals(
                   word,
                   {m_settings.TWoCaps(), m_settings.IJException(), m_settings.sEcondCap()})) {
        replaceWord(end, int(word.size()), *fixed, caret, caretFormat);
    }

    if (m_settings.AutoReplace() && m_store) {
        // Read again because the capitals correction may have changed it: if "THe" became "The",
        // the store must be asked for "The". The positions in end and caret are not recalculated,
        // which relies on that correction keeping the word's length.
        word = wordEndingAt(end);
        if (!word.isEmpty()) {
            const QString replacement = m_store->GetAutoreplaceString(word, true);
            // An empty result means that there is nothing to replace.
            if (!replacement.isEmpty()) {
                replaceWord(end, int(word.size()), replacement, caret, caretFormat);
            }
        }
    }
    return insertKey;
}

void TTypingController::replaceWord(int end, int oldLength, const QString& newText, int caret,
                                    const QTextCharFormat& caretFormat) {
    {
        // The program's own edit is no typing: the image does not follow the caret.
        const RepaintPause pause(m_editor);
        const auto noKey = TFormState::Guard(m_state.LastKeyPressed, 0);
        QTextCursor range(m_editor->document());
        // Covers exactly the old word: with end 7 and length 3 the range is 4 to 7.
        range.setPosition(end - oldLength);
        range.setPosition(end, QTextCursor::KeepAnchor);
        InsertAsOneUndoStep(range, newText);

        QTextCursor moved = m_editor->textCursor();
        // Moves the caret by the difference in length: a caret at 7 behind "abt" goes to 7 + 5 - 3
        // = 9 when the word becomes "about".
        moved.setPosition(caret + int(newText.size()) - oldLength);
        m_editor->setTextCursor(moved);
        // The typed character keeps the format the caret had, not the replaced word's.
        m_editor->setCurrentCharFormat(caretFormat);
    }
    // Outside the block, so that repainting is on again before the editor scrolls and the
    // listeners of corrected() run.
    m_editor->ensureCursorVisible();
    warn();
    emit corrected();
}

void TTypingController::warn() {
    if (!m_settings.WarnOnCorrection()) {
        return;
    }
    const QString file = m_settings.WarningSoundFile();
    if (file.isEmpty()) {
        QApplication::beep();
        return;
    }
    // Created at the first correction that needs a sound file and then kept. The source is set
    // only when the file changes, so the same sound is not loaded anew for each correction.
    if (!m_sound) {
        m_sound = new QSoundEffect(this);
    }
    const QUrl source = QUrl::fromLocalFile(file);
    if (m_sound->source() != source) {
        m_sound->setSource(source);
    }
    m_sound->play();
}

void TTypingController::insertAtCaret(const QString& text) {
    // This cursor is a copy, so the editor's own caret follows the insertion only when the copy is
    // handed back.
    QTextCursor cursor = m_editor->textCursor();
    InsertAsOneUndoStep(cursor, toDocumentText(text));
    m_editor->setTextCursor(cursor);
}

QString TTypingController::selectionAsPlainText() const {
    QString text = m_editor->textCursor().selectedText();
    text.replace(QChar::ParagraphSeparator, QLatin1Char('\r'));
    text.replace(QChar::LineSeparator, QChar(11));
    return text;
}

void TTypingController::InsertQuickText(int slot) {
    if (m_editor->isReadOnly()) {
        return;
    }
    const QString text = DecodeQuickText(m_settings.GetQuickText(slot));
    // An empty slot leaves the document and its undo history alone.
    if (!text.isEmpty()) {
        insertAtCaret(text);
    }
}

void TTypingController::SetQuickTextFromSelection(int slot) {
    m_settings.SetQuickText(slot, EncodeQuickText(selectionAsPlainText()));
}

void TTypingController::InsertAutoText() {
    // Checked before the text is built: building it moves the counter on.
    if (m_editor->isReadOnly()) {
        return;
    }
    // The counter goes in as a callback, so it advances only when the expansion asks for its text.
    insertAtCaret(ExpandAutoText(m_settings.InsertFileDefinition(), m_settings.PictFile(),
                                 [this] { return m_settings.CounterToString(); }));
}

// Returns true when it went on to insert the autotext, and false when the option, a read-only text
// or the scroll lock prevented it.
bool TTypingController::InsertAutoTextOnNewImage() {
    if (!m_settings.InsertFileOnNextImage() || m_editor->isReadOnly() ||
        (m_hooks.scrollLockOn && m_hooks.scrollLockOn())) {
        return false;
    }
    {
        const auto correcting = TFormState::Guard(m_state.Correcting, true);
        InsertAutoText();
        // Runs inside the block, while the guard on Correcting still exists.
        if (m_hooks.recordCurrentLine) {
            m_hooks.recordCurrentLine();
        }
    }
    m_editor->setFocus();
    return true;
}

void TTypingController::EditPopupPopup() {
    const bool hasSelection = m_editor->textCursor().hasSelection();
    for (int slot = 0; slot <= 9; ++slot) {
        const QString text = DecodeQuickText(m_settings.GetQuickText(slot));
        m_insertTextActions[slot]->setText(QuickTextCaption(slot, text));
        // An empty slot has nothing to insert and is left out of the pop-up, while its counterpart
        // for setting stays, since that is how the slot gets filled.
        m_insertTextActions[slot]->setVisible(!text.isEmpty());
        // Without a selection the submenu is disabled below, so its captions need no update.
        if (hasSelection)
            m_setTextActions[slot]->setText(QuickTextCaption(slot, text));
    }
    if (QMenu* setMenu = m_commands.Menu(QStringLiteral("SetQuickTextMenu")))
        setMenu->menuAction()->setEnabled(hasSelection);
}

// Qt also disables an action that is not visible. Without this step the Alt+digit shortcut of a
// slot that was empty when the pop-up opened would stay dead after the slot is filled.
void TTypingController::EditPopupClosed() {
    for (QAction* insert : std::as_const(m_insertTextActions))
        insert->setVisible(true);
}

TEditAutoCorrectionsForm* TTypingController::ShowAutoReplaceList() {
    if (!m_listForm) {
        m_listForm = new TEditAutoCorrectionsForm(m_settings, m_store, m_editor, m_window);
        connect(m_listForm, &TEditAutoCorrectionsForm::helpRequested, this,
                &TTypingController::helpRequested);
        // With the editor as context, Qt drops this connection when the editor is destroyed first,
        // so the captured pointer is never used after its end.
        connect(m_listForm, &QObject::destroyed, m_editor, [editor = m_editor] {
            if (editor->window()) {
                editor->window()->activateWindow();
            }
            editor->setFocus();
        });
    }
    // Showing a hidden window runs its showEvent, which loads the list; one already visible is
    // only brought to the front.
    m_listForm->show();
    m_listForm->raise();
    m_listForm->activateWindow();
    return m_listForm;
}

void TTypingController::AddSelectionToReplacements() {
    const QString selected = m_editor->textCursor().selectedText();
    TEditAutoCorrectionsForm* form = ShowAutoReplaceList();
    // Must follow the call that shows the window, because loading the list puts the first row's
    // texts into the fields.
    form->SetFields(selected, selected);
}
