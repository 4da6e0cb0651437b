// The extra image window: a second, independent image view for another image beside the
// page being typed (an index page, the back of a sheet). It has its own zoom (Ctrl+wheel),
// rotation, scrolling and dragging, but no image list, highlighter or adjustments, and
// remembers only its last image and its placement, under [ImageViewer] of the settings
// file.
#pragma once

#include "SettingsTypes.h"
#include "TPellForm.h"

#include <QPoint>
#include <QWidget>

class IniStorage;
class QKeyEvent;
class QMouseEvent;
class QToolBar;
class QWheelEvent;
class TCommandRegistry;
class TFileFormatList;
class TPellImgView;
class TSettingsManager;

class TPellViewerForm : public QWidget, public TPellForm {
    Q_OBJECT
public:
    // `settings`, `storage` and `formats` are the main window's and outlive this window.
    TPellViewerForm(TSettingsManager* settings, IniStorage* storage, const TFileFormatList& formats,
                    QWidget* parent);
    ~TPellViewerForm() override;

    void RefreshTranslation() override;

    void SetRotation(TPellRotation ARot);
    // Shows the file, or warns that it does not exist and keeps what was shown.
    void DoLoadImage(const QString& AFileName);
    // Loads the stored image (when there is one) as the window is shown.
    void ShowStoredImage();

    TPellImgView* ImgView() const { return m_view; }
    QString ImageName() const { return m_imageName; }
    TCommandRegistry* Commands() const { return m_commands; }

    // The ini path of the image the window showed last.
    static QString CurrentImageKey() { return QStringLiteral("ImageViewer\\CurrentImage"); }

protected:
    void closeEvent(QCloseEvent* event) override;

private:
    void openImage();
    void imgMouseDown(QMouseEvent* event);
    void imgMouseMove(QMouseEvent* event);
    void imgMouseUp(QMouseEvent* event);
    void imgWheel(QWheelEvent* event);
    void imgKeyDown(QKeyEvent* event);
    void restorePlacement();
    void savePlacement();

    TSettingsManager* m_settings;
    IniStorage* m_storage;
    TCommandRegistry* m_commands;
    TPellImgView* m_view;
    QToolBar* m_toolBar;
    QString m_imageName;
    bool m_capturing = false;
    QPoint m_lastMousePos;
};
