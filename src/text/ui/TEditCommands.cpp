// The editing commands; see the header.
#include "TEditCommands.h"

#include <QAction>
#include <QApplication>
#include <QClipboard>
#include <QTextEdit>

#include "TCommandRegistry.h"

// Binds one QTextEdit to a command registry, entirely within the constructor. Each command is
// registered with a lambda that acts on the editor; update handlers then decide when redo, copy,
// cut, delete and paste are enabled, while undo and select all get no such rule. Copy alone can be
// redirected, through the source given to SetOtherCopySource. A change of the clipboard makes the
// registry update its commands, so the registry must outlive this object.
TEditCommands::TEditCommands(QTextEdit* editor, TCommandRegistry& commands, QObject* parent)
    : QObject(parent), m_editor(editor) {
    constexpr const char* kEdit = "Edit";
    // The lambdas keep a copy of this pointer, so the editor must live as long as the commands can
    // be triggered.
    QTextEdit* e = m_editor;
    commands.Register({.name = "EditUndo1",
                       .category = kEdit,
                       .caption = QT_TR_NOOP("&Undo"),
                       .hint = QT_TR_NOOP("Undo|Reverts the last action"),
                       .shortcut = QKeySequence(Qt::CTRL | Qt::Key_Z),
                       .icon = "edit-undo"},
                      [e] {
                          // Undo has no update rule here and may be triggered on a read-only text;
                          // it then does nothing.
                          if (!e->isReadOnly())
                              e->undo();
                      });
    commands.Register({.name = "EditRedoActn",
                       .category = kEdit,
                       .caption = QT_TR_NOOP("&Redo"),
                       .hint = QT_TR_NOOP("Redo|Reverts the last undo"),
                       .shortcut = QKeySequence(Qt::CTRL | Qt::Key_Y),
                       .icon = "edit-redo"},
                      [e] {
                          // The update rule for redo looks at the document's history and not at
                          // the read-only state, so that is tested here.
                          if (!e->isReadOnly())
                              e->redo();
                      });
    commands.Register({.name = "EditCut1",
                       .category = kEdit,
                       .caption = QT_TR_NOOP("Cu&t"),
                       .hint = QT_TR_NOOP("Cut|Cuts the selection and puts it on the Clipboard"),
                       .shortcut = QKeySequence(Qt::CTRL | Qt::Key_X),
                       .icon = "edit-cut"},
                      [e] { e->cut(); });
    commands.Register({.name = "actEditCopy",
                       .category = kEdit,
                       .caption = QT_TR_NOOP("&Copy"),
                       .hint = QT_TR_NOOP("Copy|Copies the selection and puts it on the Clipboard"),
                       .shortcut = QKeySequence(Qt::CTRL | Qt::Key_C),
                       .icon = "edit-copy"},
                      [this, e] {
                          // The source is asked again at the moment of copying. Without a source,
                          // otherCopyActive is false and the text is copied.
                          if (otherCopyActive())
                              m_otherCopy.copy();
                          else
                              e->copy();
                      });
    commands.Register({.name = "actEditPaste",
                       .category = kEdit,
                       .caption = QT_TR_NOOP("&Paste"),
                       .hint = QT_TR_NOOP("Paste|Inserts Clipboard contents"),
                       .shortcut = QKeySequence(Qt::CTRL | Qt::Key_V),
                       .icon = "edit-paste"},
                      [e] { e->paste(); });
    // No shortcut is registered, so the Delete key is left to the widget that has the focus.
    commands.Register({.name = "EditDelete1",
                       .category = kEdit,
                       .caption = QT_TR_NOOP("&Delete"),
                       .hint = QT_TR_NOOP("Delete|Erases the selection"),
                       .icon = "edit-delete"},
                      [e] {
                          // A read-only text is never changed.
                          if (!e->isReadOnly())
                              e->textCursor().removeSelectedText();
                      });
    commands.Register({.name = "EditSelectAll1",
                       .category = kEdit,
                       .caption = QT_TR_NOOP("Select &All"),
                       .hint = QT_TR_NOOP("Select All|Selects the entire document"),
                       .shortcut = QKeySequence(Qt::CTRL | Qt::Key_A),
                       .icon = "edit-select-all"},
                      [e] { e->selectAll(); });

    commands.SetUpdateHandler(QStringLiteral("EditRedoActn"),
                              [e](QAction* a) { a->setEnabled(e->document()->isRedoAvailable()); });
    commands.SetUpdateHandler(QStringLiteral("actEditCopy"), [this, e](QAction* a) {
        // While the other source is active, a selection in the text does not count, even if that
        // source has nothing to copy. A source that sets active must also set available and copy,
        // since both are called without a test.
        a->setEnabled(otherCopyActive() ? m_otherCopy.available() : e->textCursor().hasSelection());
    });
    // Cutting and deleting need a selection, and a text that may be changed.
    for (const char* name : {"EditCut1", "EditDelete1"}) {
        commands.SetUpdateHandler(QLatin1String(name), [e](QAction* a) {
            a->setEnabled(e->textCursor().hasSelection() && !e->isReadOnly());
        });
    }
    // canPaste covers both conditions: an editable text and clipboard data the editor can insert.
    commands.SetUpdateHandler(QStringLiteral("actEditPaste"),
                              [e](QAction* a) { a->setEnabled(e->canPaste()); });
    // The clipboard can change while the program is idle in the background.
    connect(QApplication::clipboard(), &QClipboard::dataChanged, this,
            [c = &commands] { c->UpdateAll(); });
}
