// The Edit commands as a table, and their handlers.
#include "TEditController.h"

#include "PellUtils.h"
#include "TCommandRegistry.h"
#include "TFindDialog.h"
#include "TPellRichEdit.h"

#include <QAction>
#include <QApplication>
#include <QClipboard>
#include <QDialog>
#include <QDialogButtonBox>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMimeData>
#include <QTextDocument>
#include <QVBoxLayout>

namespace {

// Connects the editor, the find dialog and the clipboard to named commands in the registry. The
// constructor creates the dialog, registers the commands and then sets their first enabled state;
// later, signals and update handlers lead back to updateClipboardCommands, which works the state
// out afresh. Handlers choose their target when triggered, by way of focusedEdit. Searches from
// the dialog and from the Find next command meet in find, and share m_lastSearch and
// m_lastOptions, so that a search can be repeated after the dialog is closed.
QString pasteKindName(TPellRichEdit::PasteKind kind) {
    switch (kind) {
        case TPellRichEdit::PasteKind::RichText:
            return QCoreApplication::translate("TEditController", "Rich Text Format (RTF)");
        case TPellRichEdit::PasteKind::Html:
            return QCoreApplication::translate("TEditController", "Formatted text (HTML)");
        case TPellRichEdit::PasteKind::PlainText:
            return QCoreApplication::translate("TEditController", "Unformatted text");
        case TPellRichEdit::PasteKind::Picture:
            return QCoreApplication::translate("TEditController", "Picture");
    }
    // Reached by a value that matches none of the cases; the name is then empty.
    return {};
}

}  // namespace

TEditController::TEditController(TPellRichEdit* editor, TCommandRegistry& registry,
                                 EditControllerHooks hooks, QObject* parent)
    : QObject(parent), m_editor(editor), m_registry(registry), m_hooks(std::move(hooks)) {
    // The dialog is a child of the editor's window, which owns it and keeps it in front.
    m_find = new TFindDialog(m_editor->window());
    connect(m_find, &TFindDialog::findNext, this, [this] {
        // The text and options are remembered before searching, so that Find next repeats them
        // even if this search fails.
        m_lastSearch = m_find->SearchText();
        m_lastOptions = m_find->Options();
        find(m_lastSearch, m_lastOptions);
    });
    connect(m_find, &TFindDialog::replaceOne, this, &TEditController::replaceOne);
    connect(m_find, &TFindDialog::replaceAll, this, &TEditController::replaceAll);
    // Must come before the updates below, which look the commands up by name and use the actions
    // at once.
    registerCommands();

    connect(m_editor, &QTextEdit::copyAvailable, this, &TEditController::updateClipboardCommands);
    connect(m_editor, &QTextEdit::redoAvailable, this,
            [this](bool available) { command("EditRedoActn")->setEnabled(available); });
    connect(QApplication::clipboard(), &QClipboard::dataChanged, this,
            &TEditController::updateClipboardCommands);
    // The signals connected above report changes, not the present state, so the starting state is
    // set here once.
    updateClipboardCommands();
    command("EditRedoActn")->setEnabled(m_editor->document()->isRedoAvailable());
}

// Callers use the result without a test, so the name must already be registered, spelled exactly
// as in registerCommands.
QAction* TEditController::command(const char* name) const {
    return m_registry.Action(QLatin1String(name));
}

// The names are keys: command() and SetUpdateHandler find the actions by them, so a renamed
// command must be changed in those places too. The lambdas capture this, so the controller must
// live as long as its commands can be triggered.
void TEditController::registerCommands() {
    m_registry.Register({.name = "EditUndo1",
                         .category = "Edit",
                         .caption = QT_TR_NOOP("&Undo"),
                         .hint = QT_TR_NOOP("Undo|Reverts the last action"),
                         .shortcut = QKeySequence(Qt::CTRL | Qt::Key_Z),
                         .icon = "edit-undo"},
                        std::function<void()>([this] {
                            // A read-only text is never changed.
                            if (m_editor->isReadOnly())
                                return;
                            m_editor->undo();
                            // Sent after the text has changed, so that listeners see the restored
                            // state. It is also sent when there was nothing to undo.
                            emit textRestored();
                        }));
    m_registry.Register({.name = "EditRedoActn",
                         .category = "Edit",
                         .caption = QT_TR_NOOP("&Redo"),
                         .hint = QT_TR_NOOP("Redo|Reverts the last undo"),
                         .shortcut = QKeySequence(Qt::CTRL | Qt::Key_Y),
                         .icon = "edit-redo"},
                        std::function<void()>([this] {
                            // A read-only text is never changed.
                            if (m_editor->isReadOnly())
                                return;
                            m_editor->redo();
                            emit textRestored();
                        }));
    // Redo is kept current both by this handler and by the editor's redoAvailable signal. Neither
    // looks at the read-only state, which is why the command itself tests it.
    m_registry.SetUpdateHandler(QStringLiteral("EditRedoActn"), [this](QAction* action) {
        action->setEnabled(m_editor->document()->isRedoAvailable());
    });

    // Cut, delete and select all work on whichever edit field has the focus.
    m_registry.Register({.name = "EditCut1",
                         .category = "Edit",
                         .caption = QT_TR_NOOP("Cu&t"),
                         .hint = QT_TR_NOOP("Cut|Cuts the selection and puts it on the Clipboard"),
                         .shortcut = QKeySequence(Qt::CTRL | Qt::Key_X),
                         .icon = "edit-cut"},
                        std::function<void()>([this] {
                            // Anything but a line edit in the editor's window leads to the editor,
                            // also when the focus is on a button or in another window.
                            if (auto* line = qobject_cast<QLineEdit*>(focusedEdit()))
                                line->cut();
                            else
                                m_editor->cut();
                        }));
    m_registry.Register(
        {.name = "actEditCopy",
         .category = "Edit",
         .caption = QT_TR_NOOP("&Copy"),
         .hint = QT_TR_NOOP("Copy|Copies the selection and puts it on the Clipboard"),
         .shortcut = QKeySequence(Qt::CTRL | Qt::Key_C),
         .icon = "edit-copy"},
        std::function<void()>([this] {
            // The image comes first: when the hook returns true the command is finished, even if a
            // line edit has the focus. When it returns false or is not set, text is copied.
            if (m_hooks.copyImageSelection && m_hooks.copyImageSelection())
                return;
            if (auto* line = qobject_cast<QLineEdit*>(focusedEdit()))
                line->copy();
            else
                m_editor->copy();
        }));
    // The handler ignores the action it is given and refreshes the whole group, since the states
    // depend on the same selection and clipboard.
    m_registry.SetUpdateHandler(QStringLiteral("actEditCopy"),
                                [this](QAction*) { updateClipboardCommands(); });
    m_registry.Register({.name = "actEditPaste",
                         .category = "Edit",
                         .caption = QT_TR_NOOP("&Paste"),
                         .hint = QT_TR_NOOP("Paste|Inserts Clipboard contents"),
                         .shortcut = QKeySequence(Qt::CTRL | Qt::Key_V),
                         .icon = "edit-paste"},
                        std::function<void()>([this] {
                            if (auto* line = qobject_cast<QLineEdit*>(focusedEdit()))
                                line->paste();
                            else
                                m_editor->paste();
                        }));
    m_registry.SetUpdateHandler(QStringLiteral("actEditPaste"),
                                [this](QAction*) { updateClipboardCommands(); });
    m_registry.Register({.name = "actEditPasteSpecial",
                         .category = "Edit",
                         .caption = QT_TR_NOOP("Paste special...")},
                        std::function<void()>([this] { PasteSpecialActnExecute(); }));
    m_registry.Register({.name = "EditDelete1",
                         .category = "Edit",
                         .caption = QT_TR_NOOP("&Delete"),
                         .hint = QT_TR_NOOP("Delete|Erases the selection"),
                         .icon = "edit-delete"},
                        std::function<void()>([this] {
                            // The two targets differ when nothing is selected: a line edit deletes
                            // the character to the right of its cursor, while the editor leaves
                            // the text alone.
                            if (auto* line = qobject_cast<QLineEdit*>(focusedEdit()))
                                line->del();
                            else if (!m_editor->isReadOnly())
                                m_editor->textCursor().removeSelectedText();
                        }));
    m_registry.Register({.name = "EditSelectAll1",
                         .category = "Edit",
                         .caption = QT_TR_NOOP("Select &All"),
                         .hint = QT_TR_NOOP("Select All|Selects the entire document"),
                         .shortcut = QKeySequence(Qt::CTRL | Qt::Key_A),
                         .icon = "edit-select-all"},
                        std::function<void()>([this] {
                            if (auto* line = qobject_cast<QLineEdit*>(focusedEdit()))
                                line->selectAll();
                            else
                                m_editor->selectAll();
                        }));

    m_registry.Register({.name = "FindTextActn",
                         .category = "EditActions",
                         .caption = QT_TR_NOOP("&Find..."),
                         .hint = QT_TR_NOOP("Find text"),
                         .shortcut = QKeySequence(Qt::CTRL | Qt::Key_F),
                         .icon = "edit-find"},
                        std::function<void()>([this] { FindTextActnExecute(); }));
    m_registry.Register({.name = "ReplaceTextActn",
                         .category = "EditActions",
                         .caption = QT_TR_NOOP("R&eplace..."),
                         .hint = QT_TR_NOOP("Replace text"),
                         .shortcut = QKeySequence(Qt::CTRL | Qt::Key_H),
                         .icon = "edit-find-replace"},
                        std::function<void()>([this] { ReplaceTextActnExecute(); }));
    m_registry.Register({.name = "FindNextActn",
                         .category = "EditActions",
                         .caption = QT_TR_NOOP("Find ne&xt"),
                         .hint = QT_TR_NOOP("Find next occurence of text"),
                         .shortcut = QKeySequence(Qt::Key_F3)},
                        std::function<void()>([this] { FindNextActnExecute(); }));
}

QWidget* TEditController::focusedEdit() const {
    QWidget* focus = QApplication::focusWidget();
    // The cast gives null when nothing has the focus, so the window is not asked then. The window
    // test leaves out line edits in other windows, such as those of a dialog; the editor is
    // returned instead, so the result is not null.
    if (qobject_cast<QLineEdit*>(focus) && focus->window() == m_editor->window())
        return focus;
    return m_editor;
}

void TEditController::updateClipboardCommands() {
    // An image selection enables Copy alone; cutting and deleting still depend on the text. A hook
    // that is not set counts as no image.
    const bool image = m_hooks.hasImageSelection && m_hooks.hasImageSelection();
    command("actEditCopy")->setEnabled(image || m_editor->textCursor().hasSelection());
    // Cutting and deleting need a selection, and a text that may be changed.
    const bool changeable = m_editor->textCursor().hasSelection() && !m_editor->isReadOnly();
    command("EditCut1")->setEnabled(changeable);
    command("EditDelete1")->setEnabled(changeable);
    const QMimeData* data = QApplication::clipboard()->mimeData();
    // The tests run from left to right, so PasteKinds is asked here just for existing data and an
    // editable text.
    const bool canPaste = data && !m_editor->isReadOnly() && !m_editor->PasteKinds(data).isEmpty();
    command("actEditPaste")->setEnabled(canPaste);
    command("actEditPasteSpecial")->setEnabled(canPaste);
}

void TEditController::PasteSpecialActnExecute() {
    const QMimeData* data = QApplication::clipboard()->mimeData();
    const QList<TPellRichEdit::PasteKind> kinds = m_editor->PasteKinds(data);
    if (!kinds.isEmpty() && !m_editor->isReadOnly()) {
        QDialog dialog(m_editor->window());
        dialog.setObjectName(QStringLiteral("PasteSpecialDialog"));
        dialog.setWindowTitle(tr("Paste special"));
        auto* layout = new QVBoxLayout(&dialog);
        layout->addWidget(new QLabel(tr("&As:"), &dialog));
        auto* list = new QListWidget(&dialog);
        // The rows are added in the order of kinds, so the row number serves as the index into
        // kinds after the dialog closes.
        for (TPellRichEdit::PasteKind kind : kinds)
            list->addItem(pasteKindName(kind));
        list->setCurrentRow(0);
        layout->addWidget(list);
        auto* buttons =
            new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, &dialog);
        layout->addWidget(buttons);
        connect(buttons, &QDialogButtonBox::accepted, &dialog, &QDialog::accept);
        connect(buttons, &QDialogButtonBox::rejected, &dialog, &QDialog::reject);
        // A double click on an entry picks it and closes the dialog in one step, the same as OK.
        connect(list, &QListWidget::itemDoubleClicked, &dialog, &QDialog::accept);
        // The clipboard is asked again because exec runs an event loop in which its content can be
        // replaced, leaving the data pointer taken above out of date. currentRow is -1 when no row
        // is current, which must not be used as an index.
        if (dialog.exec() == QDialog::Accepted && list->currentRow() >= 0)
            m_editor->PasteAs(QApplication::clipboard()->mimeData(), kinds[list->currentRow()]);
    }
    // The editor has the focus back, also after a cancel.
    m_editor->setFocus();
}

// To be called once the editor's read-only state has been changed, since that state is read from
// the editor. Cut, delete and both paste commands follow it; copy does not.
void TEditController::ReadOnlyChanged() {
    // Nothing is pasted into a read-only text.
    updateClipboardCommands();
}

// ---------------------------------------------------------------------------------------
// Find and replace

void TEditController::FindTextActnExecute() {
    // The flag is the one difference from ReplaceTextActnExecute. Nothing is searched here: the
    // dialog's requests arrive through the signals connected in the constructor.
    m_find->Open(false, TextSearch::WordAtCaret(m_editor->textCursor()));
}

void TEditController::ReplaceTextActnExecute() {
    m_find->Open(true, TextSearch::WordAtCaret(m_editor->textCursor()));
}

void TEditController::FindNextActnExecute() {
    // With no earlier search there is nothing to repeat, so the dialog is opened instead.
    if (m_lastSearch.isEmpty())
        FindTextActnExecute();
    else
        find(m_lastSearch, m_lastOptions);
}

bool TEditController::find(const QString& text, const TextSearchOptions& options) {
    const QTextCursor found =
        TextSearch::FindNext(m_editor->document(), m_editor->textCursor(), text, options);
    // A null cursor means no match. The editor's caret and selection then stay as they were, and
    // the user is told.
    if (found.isNull()) {
        notFound(text);
        return false;
    }
    // The match becomes the editor's cursor, from which the next call starts, so repeated calls
    // move on through the text.
    m_editor->setTextCursor(found);
    m_editor->ensureCursorVisible();
    return true;
}

void TEditController::notFound(const QString& text) {
    // Over an open find dialog the message must belong to that dialog, or it could appear behind
    // it.
    QWidget* parent = m_find->isVisible() ? static_cast<QWidget*>(m_find) : m_editor->window();
    QString message = tr("Search string \"%s\" not found");
    // Translations must keep the "%s", which is filled in here by plain replacement. Searching for
    // cat gives: Search string "cat" not found.
    message.replace(QLatin1String("%s"), text);
    ShowMessageBox(parent, message, tr("Text search"), QMessageBox::Information);
}

void TEditController::replaceOne() {
    if (m_editor->isReadOnly())
        return;
    m_lastSearch = m_find->SearchText();
    m_lastOptions = m_find->Options();
    QTextCursor cursor = m_editor->textCursor();
    // Only a selection that is itself a match gets replaced. With none, the first press just finds
    // and selects a match, and the next press replaces it and moves on.
    if (TextSearch::SelectionMatches(cursor, m_lastSearch, m_lastOptions)) {
        QTextCursor first(m_editor->document());
        // A cursor's charFormat is that of the character before it, so the position goes one past
        // the start. For a selection from 5 to 8, position 6 gives the format of the character at
        // 5, which the replacement then takes on.
        first.setPosition(cursor.selectionStart() + 1);
        cursor.insertText(m_find->ReplaceText(), first.charFormat());
        // After the insertion the cursor stands behind the new text. Handing it to the editor
        // first makes the search below go on from there and not inside the replacement.
        m_editor->setTextCursor(cursor);
    }
    find(m_lastSearch, m_lastOptions);
}

void TEditController::replaceAll() {
    if (m_editor->isReadOnly())
        return;
    m_lastSearch = m_find->SearchText();
    m_lastOptions = m_find->Options();
    // The document is passed and not the cursor, so the caret's position has no bearing on what is
    // replaced.
    const int count = TextSearch::ReplaceAll(m_editor->document(), m_lastSearch,
                                             m_find->ReplaceText(), m_lastOptions);
    if (count == 0) {
        notFound(m_lastSearch);
        return;
    }
    // The count fills in %n and also selects the plural form in the translation.
    m_find->SetStatus(tr("%n occurrence(s) replaced.", nullptr, count));
}
