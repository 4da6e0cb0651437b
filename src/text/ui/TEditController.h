// The Edit menu's commands on the editor: undo and redo, the clipboard (with paste special),
// delete and select all, find, replace and find next. Registers its commands in the command
// registry.
#pragma once

#include "TextSearch.h"

#include <QObject>

#include <functional>

class QAction;
class QWidget;
class TCommandRegistry;
class TFindDialog;
class TPellRichEdit;

struct EditControllerHooks {
    // Copy takes the image selection instead of the text when the image view says so
    // (returns true when it copied); and whether there is one to copy.
    std::function<bool()> copyImageSelection;
    std::function<bool()> hasImageSelection;
};

class TEditController : public QObject {
    Q_OBJECT
public:
    TEditController(TPellRichEdit* editor, TCommandRegistry& registry, EditControllerHooks hooks,
                    QObject* parent = nullptr);

    // The editor's read-only flag changed (the text document owns the command).
    void ReadOnlyChanged();

    void FindTextActnExecute();
    void ReplaceTextActnExecute();
    void FindNextActnExecute();
    void PasteSpecialActnExecute();

    TFindDialog* FindDialog() const { return m_find; }

signals:
    // Undo or redo changed the text (a visible ruler reads the paragraph again).
    void textRestored();

private:
    void registerCommands();
    QAction* command(const char* name) const;
    QWidget* focusedEdit() const;
    bool find(const QString& text, const TextSearchOptions& options);
    void replaceOne();
    void replaceAll();
    void updateClipboardCommands();
    void notFound(const QString& text);

    TPellRichEdit* m_editor;
    TCommandRegistry& m_registry;
    EditControllerHooks m_hooks;
    TFindDialog* m_find = nullptr;
    QString m_lastSearch;
    TextSearchOptions m_lastOptions;
};
