// The mouse, the wheel and the keys on the image; see the header.
#include "TImageMouseTools.h"

#include <QAction>
#include <QKeyEvent>
#include <QMenu>
#include <QMouseEvent>
#include <QTextEdit>
#include <QWheelEvent>

#include "ImageKeys.h"
#include "PellUtils.h"
#include "TCommandRegistry.h"
#include "TFormState.h"
#include "TImageCommands.h"
#include "TPellImgView.h"
#include "TSettingsManager.h"

// Turns the view's mouse, key and wheel signals into dragging, selecting, scrolling, zooming and
// pop-up menus. The mode in the shared form state, MouseMode, decides what a press or a move
// means: drag the page, draw a selection, or handle the highlighter band. A press on the band
// starts band handling unless select mode is on; a press or a move beside it, or a click in the
// text, goes back to moving the page. A drag needs the press handler first, which sets m_capturing
// and the position that the move handler measures from.
TImageMouseTools::TImageMouseTools(TPellImgView* view, TSettingsManager& settings,
                                   TFormState& state, TCommandRegistry& commands,
                                   ImageAdjustmentLink& adjustments, QWidget* editor,
                                   QObject* parent)
    : QObject(parent),
      m_view(view),
      m_settings(settings),
      m_state(state),
      m_commands(commands),
      m_adjustments(adjustments),
      m_editor(editor) {
    connect(m_view, &TPellImgView::ImgMouseDown, this, &TImageMouseTools::imgMouseDown);
    connect(m_view, &TPellImgView::ImgMouseMove, this, &TImageMouseTools::imgMouseMove);
    connect(m_view, &TPellImgView::ImgMouseUp, this, &TImageMouseTools::imgMouseUp);
    connect(m_view, &TPellImgView::ImgKeyDown, this, &TImageMouseTools::imgKeyDown);
    connect(m_view, &TPellImgView::ImgWheel, this, &TImageMouseTools::imgWheel);
    // A click into the text ends the handling of the band.
    if (auto* text = qobject_cast<QTextEdit*>(m_editor))
        text->viewport()->installEventFilter(this);

    m_commands.Register({.name = "actMoveMode",
                         .category = "PictActns",
                         .caption = QT_TR_NOOP("Move image with mouse"),
                         .hint = QT_TR_NOOP("Use mouse to move image"),
                         .groupIndex = 90,
                         .icon = "transform-move",
                         .checked = true},
                        [this] { actMoveModeExecute(); });
    m_commands.Register({.name = "actSelectMode",
                         .category = "PictActns",
                         .caption = QT_TR_NOOP("Select part of image with mouse"),
                         .hint = QT_TR_NOOP("Use mouse to select part of the image"),
                         .groupIndex = 90,
                         .icon = "edit-select"},
                        [this] { actSelectModeExecute(); });
}

// Chosen while already in this mode, it keeps a selection and the cursor as they are.
void TImageMouseTools::actMoveModeExecute() {
    if (m_state.MouseMode != pmmMoveImage) {
        m_view->DeselectRect();
        m_state.MouseMode = pmmMoveImage;
        m_view->RBLayerVisible(false);
        m_view->viewport()->setCursor(Qt::OpenHandCursor);
    }
    // Stands outside the test because leaveLayerHandling changes the mode without touching the
    // ticks; the tick is set here even when there was nothing to switch.
    m_commands[QStringLiteral("actMoveMode")]->setChecked(true);
}

void TImageMouseTools::actSelectModeExecute() {
    // Chosen again, it goes back to moving the image.
    if (m_state.MouseMode == pmmSelectImage) {
        actMoveModeExecute();
        return;
    }
    m_state.MouseMode = pmmSelectImage;
    // The mode can be entered straight from band handling, so the layer is switched off here too.
    m_view->RBLayerVisible(false);
    m_commands[QStringLiteral("actSelectMode")]->setChecked(true);
    m_view->viewport()->setCursor(Qt::CrossCursor);
}

void TImageMouseTools::focusEditor() {
    FocusIfPossible(m_editor);
}

void TImageMouseTools::popup(const char* menu, QPoint globalPos) {
    // The menu is looked up by name at each call, and a name without a menu does nothing. popup()
    // returns at once, so the caller runs on while the menu is open.
    if (QMenu* m = m_commands.Menu(QLatin1String(menu)))
        m->popup(globalPos);
}

// Leaves cursor and ticks alone: a mouse move sets the cursor itself further down in the same
// call.
void TImageMouseTools::leaveLayerHandling() {
    m_state.MouseMode = pmmMoveImage;
    m_view->RBLayerVisible(false);
}

void TImageMouseTools::imgMouseDown(QMouseEvent* event, bool onLayer) {
    // In select mode a press on the band counts as one on the image, so a selection can start on
    // top of the band.
    if (onLayer && m_state.MouseMode != pmmSelectImage) {
        m_view->RBLayerVisible(true);
        m_state.MouseMode = pmmLayerHandling;
        if (event->button() == Qt::RightButton)
            popup("pmHighlighter", event->globalPosition().toPoint());
        return;
    }
    // Runs before the mode tests below, so the press that leaves the band can already start a drag
    // or open the image menu.
    if (m_state.MouseMode == pmmLayerHandling)
        leaveLayerHandling();
    if (m_state.MouseMode == pmmMoveImage) {
        // Ctrl with the left button starts no drag; such a press only stores the position.
        if (event->button() == Qt::LeftButton && !(event->modifiers() & Qt::ControlModifier)) {
            m_capturing = true;
            m_view->viewport()->setCursor(Qt::ClosedHandCursor);
        } else if (event->button() == Qt::RightButton) {
            // Inserting the image is offered once the image has been right-clicked.
            const QString insert = QStringLiteral("actCopyImage2Editor");
            // Has to happen before the menu opens, so that the item shows at this very click. A
            // missing or placeholder command is left as it is.
            if (QAction* a = m_commands.Action(insert); a && !m_commands.IsPlaceholder(insert)) {
                a->setEnabled(true);
                a->setVisible(true);
            }
            popup("pmImage", event->globalPosition().toPoint());
        }
    } else if (m_state.MouseMode == pmmSelectImage) {
        if (event->button() == Qt::LeftButton)
            m_view->StartMouseSelection(event->position().toPoint().x(),
                                        event->position().toPoint().y());
        else if (event->button() == Qt::RightButton)
            popup("pmImage", event->globalPosition().toPoint());
    }
    // Starting point for the first move of a drag, in the same coordinates as the move handler
    // uses.
    m_lastMousePos = event->position().toPoint();
}

void TImageMouseTools::imgMouseMove(QMouseEvent* event, bool onLayer) {
    const QPoint p = event->position().toPoint();
    if (m_state.MouseMode == pmmLayerHandling) {
        if (onLayer)
            return;
        // Sets the mode to moving, so the code below goes on and gives the page its hand cursor in
        // the same call.
        leaveLayerHandling();
        if (m_settings.GoBackToEditor())
            focusEditor();
    }
    if (m_state.MouseMode == pmmSelectImage) {
        // A move event has no button of its own, so the buttons held down are asked for.
        if (event->buttons() & Qt::LeftButton)
            m_view->ResizeMouseSelection(p.x(), p.y());
        return;
    }
    if (m_state.MouseMode != pmmMoveImage)
        return;
    if (m_capturing) {
        m_view->viewport()->setCursor(Qt::ClosedHandCursor);
        // Old position minus new: a move from (100, 80) to (90, 85) passes 10 and -5.
        m_view->Scroll(m_lastMousePos.x() - p.x(), m_lastMousePos.y() - p.y());
        // Without this step the distance already scrolled would be added again at the next move.
        m_lastMousePos = p;
    } else {
        m_view->viewport()->setCursor(Qt::OpenHandCursor);
    }
}

// Ends a drag whichever button was let go, as the event is not looked at. In the other two modes a
// release changes nothing.
void TImageMouseTools::imgMouseUp(QMouseEvent*) {
    if (m_state.MouseMode != pmmMoveImage)
        return;
    m_view->viewport()->setCursor(Qt::OpenHandCursor);
    m_capturing = false;
    if (m_settings.GoBackToEditor())
        focusEditor();
}

// Plus and minus count only on the keypad. A key that nothing here uses returns before accept(),
// so the event keeps the state it came with.
void TImageMouseTools::imgKeyDown(QKeyEvent* event) {
    const bool keypad = event->modifiers() & Qt::KeypadModifier;
    const int key = event->key();
    if (key == Qt::Key_Down)
        m_view->VScrollDn();
    else if (keypad && (key == Qt::Key_Plus || key == Qt::Key_Minus))
        m_commands[QLatin1String(key == Qt::Key_Plus ? "actZoomIn" : "actZoomOut")]->trigger();
    else if (!ImageKeys::ScrollImageByKey(m_view, key))
        return;
    event->accept();
}

void TImageMouseTools::imgWheel(QWheelEvent* event) {
    // Only the sign counts: a delta of 120 and one of 240 both give a single step. A purely
    // horizontal turn has 0 here and is ignored.
    const int delta = event->angleDelta().y();
    if (delta == 0)
        return;
    const bool up = delta > 0;
    // Other modifiers, such as the keypad's, are masked out so they cannot spoil the comparison
    // with NoModifier below.
    const Qt::KeyboardModifiers mods =
        event->modifiers() & (Qt::ControlModifier | Qt::ShiftModifier | Qt::AltModifier);
    const QPoint p = event->position().toPoint();
    const int step = up ? m_settings.ZoomStep() : -m_settings.ZoomStep();
    // Ctrl with Alt matches neither branch, nor does Shift or Alt alone, so those turns do
    // nothing.
    if (mods & Qt::ControlModifier && !(mods & Qt::AltModifier)) {
        const bool shift = mods & Qt::ShiftModifier;
        if (m_view->RulerHitTest(p)) {
            if (shift) {
                m_view->SetRulerBrightness(m_view->RulerBrightness() + step);
                // Read back from the view instead of storing the sum, so the setting holds the
                // value the view really kept.
                m_settings.SetImageHighlighterBrightness(m_view->RulerBrightness());
            } else {
                m_view->SetRulerZoom(m_view->RulerZoom() + step);
                m_settings.SetImageHighlighterZoom(m_view->RulerZoom());
            }
        } else if (shift) {
            if (up)
                m_adjustments.IncreaseBrightness();
            else
                m_adjustments.DecreaseBrightness();
        } else {
            m_adjustments.ZoomAbout(step, p);
        }
    } else if (mods == Qt::NoModifier) {
        if (up)
            m_view->VScrollUp();
        else
            m_view->VScrollDn();
    }
}

bool TImageMouseTools::eventFilter(QObject* watched, QEvent* event) {
    // The press is not swallowed: the base class returns false, so the click still reaches the
    // text and places the caret.
    if (event->type() == QEvent::MouseButtonPress && m_state.MouseMode == pmmLayerHandling)
        leaveLayerHandling();
    return QObject::eventFilter(watched, event);
}
