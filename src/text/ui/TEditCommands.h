// The editing commands on the editor's text: undo and redo, cut, copy, paste, delete and
// select all. Their keys reach the editor directly while it has the focus (it handles the
// standard keys itself); the commands serve the menus, the pop-up and the keys pressed
// elsewhere in the window. Redo, copy and paste are enabled by their update rules.
#pragma once

#include <QObject>
#include <functional>

class QTextEdit;
class TCommandRegistry;

class TEditCommands : public QObject {
    Q_OBJECT
public:
    TEditCommands(QTextEdit* editor, TCommandRegistry& commands, QObject* parent = nullptr);

    // Another place Copy serves (the image's selection): while `active` says so, Copy
    // copies from there and is enabled as `available` says; otherwise it copies the text.
    struct CopySource {
        std::function<bool()> active;
        std::function<bool()> available;
        std::function<void()> copy;
    };
    void SetOtherCopySource(CopySource source) { m_otherCopy = std::move(source); }

private:
    bool otherCopyActive() const { return m_otherCopy.active && m_otherCopy.active(); }

    QTextEdit* m_editor;
    CopySource m_otherCopy;
};
