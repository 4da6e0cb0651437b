// The editing commands on the editor's text: undo and redo, cut, copy, paste, delete and
// select all. Their keys reach the editor directly while it has the focus (it handles the
// standard keys itself); the commands serve the menus, the pop-up and the keys pressed
// elsewhere in the window. Redo, copy and paste are enabled by their update rules.
#pragma once

#include <QObject>

class QTextEdit;
class TCommandRegistry;

class TEditCommands : public QObject {
    Q_OBJECT
public:
    TEditCommands(QTextEdit* editor, TCommandRegistry& commands, QObject* parent = nullptr);

private:
    QTextEdit* m_editor;
};
