// The image list of the shown image's folder and the moves through it: showing an image
// after the text step, next and previous, the list box, opening and closing an image, and
// the prefetch of the neighbours. The PDF pages reach the list through the operations under
// "Page entries" (the main window adapts them to the PDF side's interface).
#pragma once

#include <QDateTime>
#include <QHash>
#include <QObject>
#include <QStringList>
#include <functional>

#include "ImageListRules.h"

class ImageAdjustmentLink;
class QAction;
class QWidget;
class TCommandRegistry;
class TFileFormatList;
class TPagePrefetcher;
class TPellImgView;
class TPictFileCombo;
class TSettingsManager;
struct TFormState;

// What the navigation needs of the main window and the other controllers.
struct TImageNavigatorHooks {
    // The text step of an image change: false abandons the change.
    std::function<bool(const QString& picFile)> textStep;
    // The PDF entry handling before an entry is loaded (empty: no PDF support).
    std::function<bool(int& newIdx, bool goPrevious, bool doFileNameInsert)> handlePdf;
    std::function<bool()> pdfSupported;
    // The autotext at a new image; it skips itself while Scroll Lock is on.
    std::function<void()> insertAutoText;
    // The caret's line is read again without moving the image (after the text step).
    std::function<void()> recordCurrentLine;
    // A page was shown and made current (the settings then name it).
    std::function<void()> pageShown;
    // The default beep (list ends); tests count it.
    std::function<void()> beep;
    // The next-image command has moved on from `leftEntry` to the entry shown now: the
    // pages of a PDF whose last page that was may go (empty: no PDF support).
    std::function<void(const QString& leftEntry)> deleteAfterLastImage;
    // A picture is about to be opened, perhaps from another folder.
    std::function<void(const QString& newPictFile)> deleteAfterDirectoryChange;
};

class TImageNavigator : public QObject {
    Q_OBJECT
public:
    TImageNavigator(TPellImgView* view, TSettingsManager* settings, const TFileFormatList& formats,
                    TFormState& state, TCommandRegistry& commands, ImageAdjustmentLink& adjustments,
                    QWidget* editor, TImageNavigatorHooks hooks, QWidget* window);
    ~TImageNavigator() override;

    // Copies the list's settings into its box (start-up, after the options dialog).
    void ApplySettings();

    // The image list.
    void FillPictList(const QString& imgDir);
    bool LoadPict(const QString& fileName, int page);
    void OpenPicture(const QString& picture);
    void PictOpenActnExecute();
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
    void SetPictComboHint();

    TPictFileCombo* PictFileCombo() const { return m_pictFileCombo; }
    TPagePrefetcher* Prefetcher() const { return m_prefetcher; }

    // Page entries ----------------------------------------------------------------------
    // The folder whose images the list shows.
    QString Folder() const;
    // The picture file shown now (empty when none).
    QString CurrentPictFile() const;
    void InsertEntry(int index, const QString& file);
    void RemoveEntry(int index);
    // Shows this entry, centred on its left page, inserting the autotext when asked.
    void ShowEntry(const QString& file, bool doFileNameInsert);
    // The list box selects again the entry of the image still shown.
    void ReselectShownImage();
    // The previous and next commands follow the shown image's place in the list.
    void UpdateNavigation();
    // The shown picture's file is gone: the view is emptied and the setting cleared.
    void CurrentPictureRemoved();
    void FocusEditor();

private:
    enum class LoadOutcome { Loaded, Abandoned, Failed };
    LoadOutcome loadPict(const QString& fileName, int page);
    // The entry next or previous (`step` +1 or -1) that a press of F6 or F5 goes to: past
    // the entry that could not be read at the last press, so one bad file never blocks.
    int stepTarget(int shown, int step) const;
    // Page counts of the multi-page files shown before whose files have not changed since.
    QHash<QString, int> knownPageCounts() const;
    void registerCommands();
    void retranslate();
    void beep() const;
    void prefetchNeighbours();

    TPellImgView* m_view;
    TSettingsManager* m_settings;
    const TFileFormatList& m_formats;
    TFormState& m_state;
    TCommandRegistry& m_commands;
    ImageAdjustmentLink& m_adjustments;
    QWidget* m_editor;
    TImageNavigatorHooks m_hooks;
    QWidget* m_window;
    TPagePrefetcher* m_prefetcher;

    QStringList m_files;
    // The folder whose images the list holds (empty after closing the image), its images,
    // read again only when it changed, and the entries the list shows.
    QString m_listFolder;
    ImageListRules::TFolderImages m_folderImages;
    QStringList m_pictItems;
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

    TPictFileCombo* m_pictFileCombo = nullptr;
    QAction* m_prevPictActn = nullptr;
    QAction* m_nextPictActn = nullptr;
};
