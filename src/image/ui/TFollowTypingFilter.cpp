// The image follows the typing; see the header.
#include "TFollowTypingFilter.h"

#include <QAbstractTextDocumentLayout>
#include <QAction>
#include <QKeyEvent>
#include <QScrollBar>
#include <QTextBlock>
#include <QTextEdit>
#include <QTextLayout>

#include "FollowTyping.h"
#include "ImageKeys.h"
#include "TCommandRegistry.h"
#include "TFormState.h"
#include "TPellImgView.h"
#include "TSettingsManager.h"

namespace {

// The editor's keys as the virtual key codes the follow-typing rules know.
quint16 virtualKey(int key) {
    // The default branch never gives 0, since EditorSelectionChange stores 0 in LastKeyPressed for
    // "no key". Codes from 1 to 126 pass unchanged, so Key_A stays 65; a function key becomes 255.
    switch (key) {
        case Qt::Key_Backspace:
            return FollowTyping::kBackspace;
        case Qt::Key_Return:
        case Qt::Key_Enter:
            return FollowTyping::kEnter;
        case Qt::Key_PageUp:
            return 33;
        case Qt::Key_PageDown:
            return 34;
        case Qt::Key_End:
            return 35;
        case Qt::Key_Home:
            return 36;
        case Qt::Key_Left:
            return 37;
        case Qt::Key_Up:
            return 38;
        case Qt::Key_Right:
            return 39;
        case Qt::Key_Down:
            return 40;
        default:
            // Any other key counts as typing.
            return key > 0 && key < 0x7f ? quint16(key) : quint16(0xff);
    }
}

}  // namespace

TFollowTypingFilter::TFollowTypingFilter(QTextEdit* editor, TPellImgView* view,
                                         TSettingsManager& settings, TFormState& state,
                                         TCommandRegistry& commands, TTextLineFollower* lines,
                                         QObject* parent)
    : QObject(parent),
      m_editor(editor),
      m_view(view),
      m_settings(settings),
      m_state(state),
      m_commands(commands),
      m_lines(lines) {
    // The filter sees a key before the editor acts on it and the signal comes once the caret has
    // moved, so LastKeyPressed is already set when EditorSelectionChange reads it.
    m_editor->installEventFilter(this);
    connect(m_editor, &QTextEdit::cursorPositionChanged, this,
            &TFollowTypingFilter::EditorSelectionChange);
}

// Counts from 0 over the whole document: with a first paragraph wrapped into three lines, the
// second line of the next paragraph is 3 + 1 = 4. The walk passes each block before the caret, so
// its cost grows with the text above.
int TFollowTypingFilter::caretLine() const {
    // The visual line of the caret, counting wrapped lines.
    const QTextCursor cursor = m_editor->textCursor();
    const QTextBlock current = cursor.block();
    int line = 0;
    // A block that is not laid out yet reports no lines and still counts as one.
    for (QTextBlock b = m_editor->document()->begin(); b.isValid() && b != current; b = b.next())
        line += b.layout() ? std::max(1, b.layout()->lineCount()) : 1;
    if (current.layout()) {
        const QTextLine l = current.layout()->lineForTextPosition(cursor.positionInBlock());
        if (l.isValid())
            line += l.lineNumber();
    }
    return line;
}

// Called after a jump made by the program, so that the next caret move is compared with the new
// line and not taken for a wrap.
void TFollowTypingFilter::RecordCurrentLine() {
    m_currentLine = caretLine();
}

// The position is read on both sides of the scroll because the view may stop short at its end;
// what is missing goes to the band.
void TFollowTypingFilter::moveImageDown(int pixels) {
    const int before = m_view->VertImagePos();
    m_view->Scroll(0, pixels);
    const int shortfall = FollowTyping::Shortfall(before, m_view->VertImagePos(), pixels);
    if (m_view->RulerVisible() && shortfall > 0)
        m_view->RulerLayerScrollToY(shortfall);
}

void TFollowTypingFilter::scrollImageDown() {
    // One scroll step down; with the band shown, the band makes the part the image could not.
    const int before = m_view->VertImagePos();
    m_view->VScrollDn();
    const int shortfall =
        FollowTyping::Shortfall(before, m_view->VertImagePos(), m_settings.NumPixels2Move());
    if (m_view->RulerVisible() && shortfall > 0)
        m_view->RulerLayerScrollToY(shortfall);
}

// Without a follower this is false, which sends the caller to its fixed step.
bool TFollowTypingFilter::followLine(int direction, TTextLineFollower::Fallback fallback) {
    return m_lines && m_lines->Step(direction, fallback);
}

bool TFollowTypingFilter::EditorKeyDown(QKeyEvent* event) {
    m_state.LastKeyPressed = virtualKey(event->key());
    // The keypad flag is masked out here, so Enter on the keypad counts as a plain Enter; the zoom
    // keys test it separately.
    const Qt::KeyboardModifiers mods = event->modifiers() & (Qt::ControlModifier | Qt::AltModifier |
                                                             Qt::ShiftModifier | Qt::MetaModifier);
    const bool keypad = event->modifiers() & Qt::KeypadModifier;
    const int key = event->key();
    if ((key == Qt::Key_Return || key == Qt::Key_Enter) && mods == Qt::NoModifier) {
        // The fixed step is made only when the follower declines. The key is not consumed, so the
        // editor still inserts its line break.
        if (m_settings.MoveOnEnter() && !followLine(1, TTextLineFollower::Fallback::FixedStep))
            moveImageDown(m_settings.NumPixels2Move());
        return false;
    }
    if (mods == (Qt::ControlModifier | Qt::AltModifier)) {
        if (key == Qt::Key_Down) {
            scrollImageDown();
            return true;
        }
        // The zoom keys go on to the editor as well.
        if (keypad && (key == Qt::Key_Plus || key == Qt::Key_Minus)) {
            m_commands[QLatin1String(key == Qt::Key_Plus ? "actZoomIn" : "actZoomOut")]->trigger();
            return false;
        }
        return ImageKeys::ScrollImageByKey(m_view, key);
    }
    if (mods == Qt::ControlModifier && (key == Qt::Key_Up || key == Qt::Key_Down)) {
        QScrollBar* bar = m_editor->verticalScrollBar();
        const int line = m_editor->fontMetrics().lineSpacing();
        // The scroll bar keeps the value within its range, so a step at either end of the text
        // does no harm.
        bar->setValue(bar->value() + (key == Qt::Key_Up ? -line : line));
        // The image goes a text line along too, where the page's map has one.
        followLine(key == Qt::Key_Up ? -1 : 1, TTextLineFollower::Fallback::Stay);
        return true;
    }
    return false;
}

void TFollowTypingFilter::EditorSelectionChange() {
    // Leaves the recorded line and key untouched while the program starts or corrects text.
    if (m_state.FStartUp || m_state.Correcting)
        return;
    const int line = caretLine();
    if (m_settings.MoveOnWrap()) {
        // The sign of the step is the direction and 0 means no move; the follower gets only the
        // direction, the fixed step the pixels.
        const int step = FollowTyping::WrapStep(line, m_currentLine, m_state.LastKeyPressed,
                                                m_settings.NumPixels2Move());
        if (step != 0 && !followLine(step > 0 ? 1 : -1, TTextLineFollower::Fallback::FixedStep))
            m_view->Scroll(0, step);
    }
    // Recorded even with the wrap option off, so switching it on later starts from the right line.
    // Clearing the key keeps a later mouse click from being judged by an old key press.
    m_currentLine = line;
    m_state.LastKeyPressed = 0;
}

bool TFollowTypingFilter::eventFilter(QObject* watched, QEvent* event) {
    if (watched == m_editor && event->type() == QEvent::KeyPress)
        return EditorKeyDown(static_cast<QKeyEvent*>(event));
    return QObject::eventFilter(watched, event);
}
