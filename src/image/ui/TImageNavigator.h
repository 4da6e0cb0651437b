// The main window's side of the image: the list of images of the shown image's folder,
// showing an image after the text step, next and previous, the zoom and brightness lists,
// the page-positioning, adjustment and highlighter commands, the mouse, keys and wheel on
// the image, the image following the typing, and the prefetch of the neighbours.
#pragma once

#include <QDateTime>
#include <QHash>
#include <QObject>
#include <QPoint>
#include <QStringList>
#include <functional>

#include "PdfImageListLink.h"
#include "SettingsTypes.h"

class QAction;
class QActionGroup;
class QComboBox;
class QKeyEvent;
class QMenu;
class QMouseEvent;
class QTextEdit;
class QToolBar;
class QWheelEvent;
class QWidget;
class TFileFormatList;
class TPagePrefetcher;
class TPellImgView;
class TPictFileCombo;
class TSettingsManager;

// What the navigation needs of the main window and the other controllers.
struct TImageNavigatorHooks {
    // The text step of an image change: false abandons the change.
    std::function<bool(const QString& picFile)> textStep;
    // The PDF entry handling before an entry is loaded (empty: no PDF support).
    std::function<bool(int& newIdx, bool goPrevious, bool doFileNameInsert)> handlePdf;
    std::function<bool()> pdfSupported;
    // The autotext at a new image; it skips itself while Scroll Lock is on.
    std::function<void()> insertAutoText;
    std::function<bool()> isStartingUp;
    bool* projectLoading = nullptr;
    bool* correcting = nullptr;
    TPellMouseMode* mouseMode = nullptr;
    // A page was shown and made current (the settings then name it).
    std::function<void()> pageShown;
    // The default beep (list ends, filter at 100 %); tests count it.
    std::function<void()> beep;
    // The next-image command has moved on from `leftEntry` to the entry shown now: the
    // pages of a PDF whose last page that was may go (empty: no PDF support).
    std::function<void(const QString& leftEntry)> deleteAfterLastImage;
    // A picture is about to be opened, perhaps from another folder.
    std::function<void(const QString& newPictFile)> deleteAfterDirectoryChange;
};

class TImageNavigator : public QObject, public PdfImageListLink {
    Q_OBJECT
public:
    TImageNavigator(TPellImgView* view, TSettingsManager* settings, const TFileFormatList& formats,
                    QTextEdit* editor, TImageNavigatorHooks hooks, QWidget* window);
    ~TImageNavigator() override;

    // Copies the settings into the view (start-up, after the options dialog).
    void ApplySettings();
    void RefreshTranslation();

    // The image list.
    void FillPictList(const QString& imgDir);
    bool LoadPict(const QString& fileName, int page);
    void OpenPicture(const QString& picture);
    // Abandoned: the text step kept the shown image (a cancelled question, a failed
    // save); Failed: the entry's image could not be read.
    enum class ChangeResult { Changed, Abandoned, Failed, NotLoaded };
    ChangeResult ImageChange(int newIdx, bool centerLeftPage, bool doFileNameInsert);
    void NextPictActnExecute();
    void PrevPictActnExecute();
    void PictFileComboClick(int index);
    void SwitchLeftRightPage();
    void FileCloseImageFileActnExecute();
    const QStringList& Files() const { return m_files; }
    // The entry of the image shown.
    QString ShownEntry() const;
    int ShownIndex() const;

    void UpdatePictSettings();
    void UpdatePictSize(bool changePosition);
    void SetPictComboHint();

    // Zoom and brightness lists.
    static void AddNumber2Combo(int value, QComboBox* combo);
    void SetZoomCombo();
    void UpdateZoomCombo();
    void HandleZoomComboClick();
    void ZoomComboExit();
    void ImgZoomIn(bool centerAroundMouse);
    void ImgZoomOut(bool centerAroundMouse);
    void UpdateBrightnessCombo();
    void BrightnessComboChange();
    void IncreaseBrightness();
    void DecreaseBrightness();

    // Adjustments.
    void SetRotation(TPellRotation rotation);
    void UpdateRotationChecks();
    void OriginalImageActnExecute();
    void SetStretchFilter(int filter);
    void StretchFilterActnExecute();

    // Highlighter.
    void SetImageHighlighter();
    void SaveImageHighlighterSettings();

    // Following the typing: the editor's key-down and selection-change steps.
    bool EditorKeyDown(QKeyEvent* event);
    void EditorSelectionChange();
    // Reads the caret's line without moving the image.
    void RecordCurrentLine();
    quint16* LastKeyPressedPtr() { return &m_lastKeyPressed; }

    TPictFileCombo* PictFileCombo() const { return m_pictFileCombo; }
    QComboBox* ZoomCombo() const { return m_zoomCombo; }
    QComboBox* BrightnessCombo() const { return m_brightnessCombo; }
    QToolBar* ImageToolBar() const { return m_toolBar; }
    QMenu* ImageMenu() const { return m_imageMenu; }
    QMenu* HighlighterMenu() const { return m_highlighterMenu; }
    QAction* Action(const QString& objectName) const;
    QAction* ShowImageRulerAction() const { return m_actShowImageRuler; }
    TPagePrefetcher* Prefetcher() const { return m_prefetcher; }

    // PdfImageListLink
    QStringList Entries() const override { return m_files; }
    QString Folder() const override;
    void InsertEntry(int index, const QString& file) override;
    void RemoveEntry(int index) override;
    QString CurrentPictFile() const override;
    void ShowEntry(const QString& file, bool doFileNameInsert) override;
    void ReselectShownImage() override;
    void UpdateNavigation() override;
    void CurrentPictureRemoved() override;
    void FocusEditor() override;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    enum class LoadOutcome { Loaded, Abandoned, Failed };
    LoadOutcome loadPict(const QString& fileName, int page);
    // The entry next or previous (`step` +1 or -1) that a press of F6 or F5 goes to: past
    // the entry that could not be read at the last press, so one bad file never blocks.
    int stepTarget(int shown, int step) const;
    // Page counts of the multi-page files shown before whose files have not changed since.
    QHash<QString, int> knownPageCounts() const;
    void buildWidgets();
    void buildActions();
    QAction* addAction(const char* name, const char* text, const char* hint,
                       const QKeySequence& key, std::function<void()> slot);
    void beep() const;
    void prefetchNeighbours();
    int caretLine() const;
    void imgMouseDown(QMouseEvent* event, bool onLayer);
    void imgMouseMove(QMouseEvent* event, bool onLayer);
    void imgMouseUp(QMouseEvent* event);
    void imgKeyDown(QKeyEvent* event);
    void imgWheel(QWheelEvent* event);
    void moveImageDown(int pixels);
    bool scrollImageByKey(int key);
    void imgZoomBy(int step, bool centerAroundMouse);
    void updateAdjustmentChecks();
    void setOriginalCheck();
    TPellMouseMode& mouseMode();

    TPellImgView* m_view;
    TSettingsManager* m_settings;
    const TFileFormatList& m_formats;
    QTextEdit* m_editor;
    TImageNavigatorHooks m_hooks;
    QWidget* m_window;
    TPagePrefetcher* m_prefetcher;

    QStringList m_files;
    // The folder whose images the list holds (empty after closing the image).
    QString m_listFolder;
    QString m_lastPictPath;
    // The entry whose image could not be read at the last F6 or F5, and at the last change.
    QString m_failedEntry;
    QString m_changeFailedEntry;
    struct KnownPages {
        int count = 1;
        QDateTime modified;
        qint64 size = -1;
    };
    QHash<QString, KnownPages> m_knownPages;
    int m_currentLine = 0;
    quint16 m_lastKeyPressed = 0;
    bool m_capturing = false;
    QPoint m_lastMousePos;
    TPellMouseMode m_ownMouseMode = pmmMoveImage;

    TPictFileCombo* m_pictFileCombo = nullptr;
    QComboBox* m_zoomCombo = nullptr;
    QComboBox* m_brightnessCombo = nullptr;
    QToolBar* m_toolBar = nullptr;
    QMenu* m_imageMenu = nullptr;
    QMenu* m_imagePopup = nullptr;
    QMenu* m_highlighterMenu = nullptr;
    QMenu* m_zoomedInMenu = nullptr;
    QMenu* m_zoomedOutMenu = nullptr;
    struct Text {
        QAction* action;
        const char* text;
        const char* hint;
    };
    QList<Text> m_texts;
    QList<QAction*> m_filterActions;
    QAction* m_prevPictActn = nullptr;
    QAction* m_nextPictActn = nullptr;
    QAction* m_invertActn = nullptr;
    QAction* m_grayscaleActn = nullptr;
    QAction* m_sharpenActn = nullptr;
    QAction* m_autoContrastActn = nullptr;
    QAction* m_originalActn = nullptr;
    QAction* m_rotActions[4] = {};
    QAction* m_actShowImageRuler = nullptr;
};
