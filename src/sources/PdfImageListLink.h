// What the PDF features need of the image list and the image navigation, without the
// widgets: the entries of the folder shown, inserting and removing page entries (in the
// list and its combo box alike), and asking the navigation to show an entry.
#pragma once

#include <QString>
#include <QStringList>

class PdfImageListLink {
public:
    virtual ~PdfImageListLink() = default;

    // Full paths, in list order.
    virtual QStringList Entries() const = 0;
    // The folder whose images the list shows.
    virtual QString Folder() const = 0;
    virtual void InsertEntry(int index, const QString& file) = 0;
    virtual void RemoveEntry(int index) = 0;

    // The picture file shown now (empty when none).
    virtual QString CurrentPictFile() const = 0;
    // The image-change routine: show this entry, centred on its left page, inserting the
    // autotext when asked.
    virtual void ShowEntry(const QString& file, bool doFileNameInsert) = 0;
    // The combo box selects again the entry of the image still shown.
    virtual void ReselectShownImage() = 0;
    // The previous and next commands follow the shown image's place in the list.
    virtual void UpdateNavigation() = 0;
    // The shown picture's file is gone: the view is emptied, its folder remembered as the
    // last picture folder and the current picture setting cleared.
    virtual void CurrentPictureRemoved() = 0;
    virtual void FocusEditor() = 0;
};
