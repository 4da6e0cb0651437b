// The typing controller: applies the correction rules to the editor and runs the quick-text,
// autotext and list commands.
#include "TTypingController.h"

#include "AutoCorrectRules.h"
#include "AutoText.h"
#include "PellAutoReplaceSql.h"
#include "QuickTextCoding.h"
#include "TEditAutoCorrectionsForm.h"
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
// Sets a flag for the length of a scope, also when the scope is left early.
class FlagScope {
public:
    explicit FlagScope(bool* flag) : m_flag(flag) {
        if (m_flag) {
            *m_flag = true;
        }
    }
    ~FlagScope() {
        if (m_flag) {
            *m_flag = false;
        }
    }
    FlagScope(const FlagScope&) = delete;
    FlagScope& operator=(const FlagScope&) = delete;

private:
    bool* m_flag;
};

// Holds the editor's repainting and LastKeyPressed while the program itself edits the text.
class EditScope {
public:
    EditScope(QTextEdit* editor, quint16* lastKey) : m_editor(editor), m_lastKey(lastKey) {
        m_editor->viewport()->setUpdatesEnabled(false);
        if (m_lastKey) {
            m_saved = *m_lastKey;
            *m_lastKey = 0;
        }
    }
    ~EditScope() {
        if (m_lastKey) {
            *m_lastKey = m_saved;
        }
        m_editor->viewport()->setUpdatesEnabled(true);
    }
    EditScope(const EditScope&) = delete;
    EditScope& operator=(const EditScope&) = delete;

private:
    QTextEdit* m_editor;
    quint16* m_lastKey;
    quint16 m_saved = 0;
};

// Line breaks as the editor's document wants them: CR, LF and CRLF start a paragraph,
// VT is a line break inside one.
QString toDocumentText(QString text) {
    text.replace(QLatin1String("\r\n"), QString(QChar::ParagraphSeparator));
    text.replace(QLatin1Char('\r'), QChar::ParagraphSeparator);
    text.replace(QLatin1Char('\n'), QChar::ParagraphSeparator);
    text.replace(QChar(11), QChar::LineSeparator);
    return text;
}
}  // namespace

TTypingController::TTypingController(QTextEdit* editor, TSettingsManager& settings,
                                     TPellAutoReplaceBase* store, TypingControllerHooks hooks,
                                     QWidget* window)
    : QObject(window),
      m_editor(editor),
      m_settings(settings),
      m_store(store),
      m_hooks(std::move(hooks)),
      m_window(window) {
    m_editor->installEventFilter(this);
    buildActions(window);
    RefreshTranslation();
}

TTypingController::~TTypingController() {
    delete m_listForm;
}

void TTypingController::buildActions(QWidget* window) {
    for (int slot = 0; slot <= 9; ++slot) {
        auto* insert = new QAction(window);
        insert->setObjectName(QStringLiteral("InsertText%1Actn").arg(slot));
        insert->setData(slot);
        insert->setShortcut(QKeySequence(Qt::ALT | Qt::Key(Qt::Key_0 + slot)));
        connect(insert, &QAction::triggered, this, [this, slot] { InsertQuickText(slot); });
        m_insertTextActions << insert;

        auto* set = new QAction(window);
        set->setObjectName(QStringLiteral("SetText%1Actn").arg(slot));
        set->setData(slot);
        set->setShortcut(QKeySequence(Qt::ALT | Qt::SHIFT | Qt::Key(Qt::Key_0 + slot)));
        connect(set, &QAction::triggered, this, [this, slot] { SetQuickTextFromSelection(slot); });
        m_setTextActions << set;
    }
    m_insertFilenamActn = new QAction(window);
    m_insertFilenamActn->setObjectName(QStringLiteral("InsertFilenamActn"));
    m_insertFilenamActn->setShortcut(QKeySequence(Qt::CTRL | Qt::ALT | Qt::Key_F));
    connect(m_insertFilenamActn, &QAction::triggered, this, &TTypingController::InsertAutoText);

    m_autoTextDlgAction = new QAction(window);
    m_autoTextDlgAction->setObjectName(QStringLiteral("actAutoTextDlg"));
    m_autoTextDlgAction->setVisible(m_store != nullptr);
    m_autoTextDlgAction->setEnabled(m_store != nullptr);
    connect(m_autoTextDlgAction, &QAction::triggered, this, [this] { ShowAutoReplaceList(); });

    m_addReplacementAction = new QAction(window);
    m_addReplacementAction->setObjectName(QStringLiteral("actAddReplacement"));
    m_addReplacementAction->setShortcut(QKeySequence(Qt::CTRL | Qt::ALT | Qt::Key_C));
    connect(m_addReplacementAction, &QAction::triggered, this,
            &TTypingController::AddSelectionToReplacements);
}

void TTypingController::RefreshTranslation() {
    for (int slot = 0; slot <= 9; ++slot) {
        m_insertTextActions[slot]->setText(QLatin1Char('&') + QString::number(slot));
        m_setTextActions[slot]->setText(QLatin1Char('&') + QString::number(slot));
    }
    m_insertFilenamActn->setText(tr("&Insert autotext"));
    m_autoTextDlgAction->setText(tr("Edit autoreplacements list..."));
    m_addReplacementAction->setText(tr("Add selection to replacements list..."));
}

bool TTypingController::eventFilter(QObject* watched, QEvent* event) {
    if (watched == m_editor && event->type() == QEvent::KeyPress) {
        const auto* key = static_cast<QKeyEvent*>(event);
        const bool command =
            key->modifiers() & (Qt::ControlModifier | Qt::AltModifier | Qt::MetaModifier);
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
    for (int pos = end - 1; pos >= blockStart; --pos) {
        const QChar c = document->characterAt(pos);
        before.prepend(c);
        if (!IsWordChar(c)) {
            break;
        }
    }
    return WordBefore(before);
}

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
    if (m_editor->textCursor().hasSelection() || !IsWordEndingKey(key)) {
        return true;
    }

    FlagScope correcting(m_hooks.correcting);
    // The key is seen before the editor inserts it, so for Enter too the word ends at the
    // caret: the new paragraph does not exist yet.
    const int caret = m_editor->textCursor().position();
    const int end = caret;
    const QTextCharFormat caretFormat = m_editor->currentCharFormat();
    bool insertKey = true;

    QString word = wordEndingAt(end);
    if (SwallowsSecondSpace(key, word, m_settings.IgnoreSecondSpace())) {
        insertKey = false;
    } else if (const auto fixed = CorrectCapitals(
                   word,
                   {m_settings.TWoCaps(), m_settings.IJException(), m_settings.sEcondCap()})) {
        replaceWord(end, int(word.size()), *fixed, caret, caretFormat);
    }

    if (m_settings.AutoReplace() && m_store) {
        word = wordEndingAt(end);
        if (!word.isEmpty()) {
            const QString replacement = m_store->GetAutoreplaceString(word, true);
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
        EditScope scope(m_editor, m_hooks.lastKeyPressed);
        QTextCursor range(m_editor->document());
        range.setPosition(end - oldLength);
        range.setPosition(end, QTextCursor::KeepAnchor);
        InsertAsOneUndoStep(range, newText);

        QTextCursor moved = m_editor->textCursor();
        moved.setPosition(caret + int(newText.size()) - oldLength);
        m_editor->setTextCursor(moved);
        // The typed character keeps the format the caret had, not the replaced word's.
        m_editor->setCurrentCharFormat(caretFormat);
    }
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
    insertAtCaret(ExpandAutoText(m_settings.InsertFileDefinition(), m_settings.PictFile(),
                                 [this] { return m_settings.CounterToString(); }));
}

bool TTypingController::InsertAutoTextOnNewImage() {
    if (!m_settings.InsertFileOnNextImage() || m_editor->isReadOnly() ||
        (m_hooks.scrollLockOn && m_hooks.scrollLockOn())) {
        return false;
    }
    {
        FlagScope correcting(m_hooks.correcting);
        InsertAutoText();
        if (m_hooks.recordCurrentLine) {
            m_hooks.recordCurrentLine();
        }
    }
    m_editor->setFocus();
    return true;
}

void TTypingController::FillQuickTextMenus(QMenu* insertMenu, QMenu* setMenu) {
    // The menu shows entries of its own: the commands themselves are never hidden or
    // disabled, so Alt+N works the moment its slot has a text.
    const bool hasSelection = m_editor->textCursor().hasSelection();
    if (insertMenu) {
        insertMenu->clear();
    }
    for (int slot = 0; slot <= 9; ++slot) {
        const QString text = DecodeQuickText(m_settings.GetQuickText(slot));
        if (insertMenu && !text.isEmpty()) {
            QAction* entry = insertMenu->addAction(QuickTextCaption(slot, text));
            entry->setObjectName(QStringLiteral("InsertText%1Entry").arg(slot));
            connect(entry, &QAction::triggered, m_insertTextActions[slot], &QAction::trigger);
        }
        if (hasSelection) {
            m_setTextActions[slot]->setText(QuickTextCaption(slot, text));
        }
    }
    if (setMenu) {
        setMenu->clear();
        setMenu->addActions(m_setTextActions);
        setMenu->setEnabled(hasSelection);
    }
}

void TTypingController::AddQuickTextMenus(QMenu* contextMenu) {
    QMenu* insertMenu = contextMenu->addMenu(tr("&Insert quick text"));
    QMenu* setMenu = contextMenu->addMenu(tr("S&et quick text"));
    FillQuickTextMenus(insertMenu, setMenu);
}

TEditAutoCorrectionsForm* TTypingController::ShowAutoReplaceList() {
    if (!m_listForm) {
        m_listForm = new TEditAutoCorrectionsForm(m_settings, m_store, m_editor, m_window);
        connect(m_listForm, &TEditAutoCorrectionsForm::helpRequested, this,
                &TTypingController::helpRequested);
        connect(m_listForm, &QObject::destroyed, m_editor, [editor = m_editor] {
            if (editor->window()) {
                editor->window()->activateWindow();
            }
            editor->setFocus();
        });
    }
    m_listForm->show();
    m_listForm->raise();
    m_listForm->activateWindow();
    return m_listForm;
}

void TTypingController::AddSelectionToReplacements() {
    const QString selected = m_editor->textCursor().selectedText();
    TEditAutoCorrectionsForm* form = ShowAutoReplaceList();
    form->SetFields(selected, selected);
}
