// The image follows the typing: the editor's keys and caret moves seen before the editor
// handles them. Enter scrolls the image by the step of the settings (and moves the
// highlighter when the image reached its end), a word wrap scrolls it when that is switched
// on, Ctrl+Alt with the arrows and page keys drives the image without leaving the text, and
// Ctrl+Up/Down scroll the text without moving the caret. With "Follow text lines" on, these
// moves go by the page's own text lines where its line map has them.
#pragma once

#include <QObject>

#include "TTextLineFollower.h"

class QKeyEvent;
class QTextEdit;
class TCommandRegistry;
class TPellImgView;
class TSettingsManager;
struct TFormState;

class TFollowTypingFilter : public QObject {
    Q_OBJECT
public:
    TFollowTypingFilter(QTextEdit* editor, TPellImgView* view, TSettingsManager& settings,
                        TFormState& state, TCommandRegistry& commands, TTextLineFollower* lines,
                        QObject* parent = nullptr);

    // The editor's key-down step; true when the key goes no further.
    bool EditorKeyDown(QKeyEvent* event);
    // The editor's selection-change step.
    void EditorSelectionChange();
    // Reads the caret's line without moving the image (after the program moved the caret).
    void RecordCurrentLine();
    int CurrentLine() const { return m_currentLine; }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    int caretLine() const;
    void moveImageDown(int pixels);
    void scrollImageDown();
    // A step by the page's text lines; false when the fixed step is the caller's to make.
    bool followLine(int direction, TTextLineFollower::Fallback fallback);

    QTextEdit* m_editor;
    TPellImgView* m_view;
    TSettingsManager& m_settings;
    TFormState& m_state;
    TCommandRegistry& m_commands;
    TTextLineFollower* m_lines;  // may be null: the fixed step only
    int m_currentLine = 0;
};
