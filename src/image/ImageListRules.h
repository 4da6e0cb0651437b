// The rules of the image list: which files of a folder are listed, their natural order,
// the names of page entries of a multi-page file and how an entry splits back into file
// and page, and how the list is built around the image shown.
#pragma once

#include <QDateTime>
#include <QHash>
#include <QString>
#include <QStringList>
#include <optional>

namespace ImageListRules {

// The folder search's masks; "*.pdf" only when PDF files can be shown.
QStringList ImageMasks(bool withPdf);

// Natural order: letters without regard to case, runs of digits by their value.
void SortNatural(QStringList& paths);

// Files of `folder` (no subfolders) whose names match a mask, as full paths in natural
// order; nothing when the folder cannot be read.
std::optional<QStringList> FindImages(const QString& folder, const QStringList& masks);

// FindImages for the image list, which asks again at every page turn: the folder is read
// again only when it changed since (its modification time), so turning pages in a folder
// of 100,000 images does not read and sort it every time.
class TFolderImages {
public:
    std::optional<QStringList> Find(const QString& folder, const QStringList& masks);

private:
    QString m_folder;
    QStringList m_masks;
    QDateTime m_modified;
    QDateTime m_listedAt;
    std::optional<QStringList> m_found;
};

// `file` itself when the image shown has fewer than two pages, else `file [p. 007]`.
QString GetImageNameWithPage(const QString& file, int page, int pageCount);

struct TImageEntry {
    QString file;
    int page = 1;
};

// The reverse of GetImageNameWithPage. Split at the last " [p.", so a folder whose name
// holds " [p." keeps its path whole.
TImageEntry SplitImageEntry(const QString& entry);

struct TPictList {
    QStringList files;  // full paths, page entries for the pages of the image shown
    QStringList items;  // the same without the folder
    int sel = -1;       // the entry of the image shown
};

// The list around the image shown: its file becomes one entry per page when it has two or
// more; when the search did not find it (another folder, a name no mask matches) it is
// appended at the end. Other files whose page count is known (shown earlier) keep their
// page entries too, so that the list does not change shape as the user walks through it.
TPictList BuildPictList(const QStringList& sortedPaths, const QString& pictFile, int pageCount,
                        int currentPage, const QHash<QString, int>& otherPageCounts = {});

}  // namespace ImageListRules
