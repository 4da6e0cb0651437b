// The image commands and the two boxes of the image tool bar: the zoom and brightness boxes,
// the adjustments (inverted, greyscale, sharpen, contrast, rotation, original image), the
// stretch filters, the page positioning of two-page images, and the highlighter's commands
// and stored settings. Each command is registered in the command registry with the handler
// that runs it; the menus that show them are built from the main window's table.
#pragma once

#include <QObject>
#include <QPoint>
#include <QString>
#include <functional>

#include "SettingsTypes.h"

class QAction;
class QComboBox;
class QWidget;
class TCommandRegistry;
class TPellImgView;
class TSettingsManager;
struct TFormState;

// What the image list and the mouse tools ask of the image commands.
class ImageAdjustmentLink {
public:
    virtual ~ImageAdjustmentLink() = default;
    // A page was shown or the image closed: boxes, ticks, highlighter and position follow.
    virtual void UpdatePictSettings() = 0;
    // Before another page is shown: the band's place and size go into the settings.
    virtual void SaveImageHighlighterSettings() = 0;
    // Zooms by `step` percent about a point of the view's viewport (the wheel).
    virtual void ZoomAbout(int step, QPoint viewportPoint) = 0;
    virtual void IncreaseBrightness() = 0;
    virtual void DecreaseBrightness() = 0;
};

class TImageCommands : public QObject, public ImageAdjustmentLink {
    Q_OBJECT
public:
    // `editor` takes the focus back after a box was used; `beep` is the default beep (list
    // ends, filter at 100 %), the system's when empty.
    TImageCommands(TPellImgView* view, TSettingsManager& settings, TFormState& state,
                   TCommandRegistry& commands, QWidget* editor, QWidget* window,
                   std::function<void()> beep = {});
    ~TImageCommands() override;

    // Copies the settings into the view (start-up, after the options dialog).
    void ApplySettings();

    // ImageAdjustmentLink
    void UpdatePictSettings() override;
    void SaveImageHighlighterSettings() override;
    void ZoomAbout(int step, QPoint viewportPoint) override;
    void IncreaseBrightness() override;
    void DecreaseBrightness() override;

    void UpdatePictSize(bool changePosition);

    // Zoom and brightness boxes.
    static void AddNumber2Combo(int value, QComboBox* combo);
    void SetZoomCombo();
    void UpdateZoomCombo();
    void HandleZoomComboClick();
    void ZoomComboExit();
    void ImgZoomIn(bool centerAroundMouse);
    void ImgZoomOut(bool centerAroundMouse);
    void UpdateBrightnessCombo();
    void BrightnessComboChange();

    // Adjustments.
    void SetRotation(TPellRotation rotation);
    void UpdateRotationChecks();
    void OriginalImageActnExecute();
    void SetStretchFilter(int filter);
    void StretchFilterActnExecute();

    // Highlighter.
    void SetImageHighlighter();

    // The image pop-up is about to open: its page and positioning items follow the settings.
    void pmImagePopup();

    QComboBox* ZoomCombo() const { return m_zoomCombo; }
    QComboBox* BrightnessCombo() const { return m_brightnessCombo; }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void buildBoxes();
    void registerCommands();
    void registerPositioning();
    void registerAdjustments();
    void registerHighlighter();
    void adjust(QAction* action, void (TPellImgView::*setter)(bool), bool on);
    void updateAdjustmentChecks();
    void setOriginalCheck();
    void imgZoomBy(int step, bool centerAroundMouse);
    void setHorPositioning(THorizontalPositioningType type);
    void setIsLeftPage(bool left);
    void retranslate();
    void focusEditor();
    void beep() const;

    TPellImgView* m_view;
    TSettingsManager& m_settings;
    TFormState& m_state;
    TCommandRegistry& m_commands;
    QWidget* m_editor;
    QWidget* m_window;
    std::function<void()> m_beep;

    QComboBox* m_zoomCombo = nullptr;
    QComboBox* m_brightnessCombo = nullptr;
    QAction* m_invertActn = nullptr;
    QAction* m_grayscaleActn = nullptr;
    QAction* m_sharpenActn = nullptr;
    QAction* m_autoContrastActn = nullptr;
    QAction* m_originalActn = nullptr;
    QAction* m_rotActions[4] = {};
    QAction* m_filterActions[7] = {};
    QAction* m_positioningActions[3] = {};
    QAction* m_actShowImageRuler = nullptr;
};
