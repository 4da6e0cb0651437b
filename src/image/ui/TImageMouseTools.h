// The mouse, the wheel and the keys on the image: dragging the page with the hand, handling
// the highlighter band (and its pop-up menu), the image pop-up menu, Ctrl+wheel zoom about
// the mouse and Ctrl+Shift+wheel brightness, the keys that scroll the image, and the mouse
// mode commands.
#pragma once

#include <QObject>
#include <QPoint>

class ImageAdjustmentLink;
class QKeyEvent;
class QMouseEvent;
class QWheelEvent;
class QWidget;
class TCommandRegistry;
class TPellImgView;
class TSettingsManager;
struct TFormState;

class TImageMouseTools : public QObject {
    Q_OBJECT
public:
    // `editor` takes the focus back after the mouse let go of the image (GoBackToEditor).
    TImageMouseTools(TPellImgView* view, TSettingsManager& settings, TFormState& state,
                     TCommandRegistry& commands, ImageAdjustmentLink& adjustments, QWidget* editor,
                     QObject* parent = nullptr);

    // The two mouse modes, a radio pair: select mode draws a selection, move mode (which
    // removes the selection) drags the page.
    void actMoveModeExecute();
    void actSelectModeExecute();

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void imgMouseDown(QMouseEvent* event, bool onLayer);
    void imgMouseMove(QMouseEvent* event, bool onLayer);
    void imgMouseUp(QMouseEvent* event);
    void imgKeyDown(QKeyEvent* event);
    void imgWheel(QWheelEvent* event);
    void popup(const char* menu, QPoint globalPos);
    void leaveLayerHandling();
    void focusEditor();

    TPellImgView* m_view;
    TSettingsManager& m_settings;
    TFormState& m_state;
    TCommandRegistry& m_commands;
    ImageAdjustmentLink& m_adjustments;
    QWidget* m_editor;
    bool m_capturing = false;
    QPoint m_lastMousePos;
};
