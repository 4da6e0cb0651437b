// The image list's rules; see the header.
#include "ImageListRules.h"

#include <QCollator>
#include <QDir>
#include <QFileInfo>
#include <QLocale>
#include <algorithm>
#include <numeric>
#include <vector>

namespace ImageListRules {

QStringList ImageMasks(bool withPdf) {
    QStringList masks = {"*.jp*g", "*.bmp", "*.gif", "*.png", "*.tif*", "*.pcd",
                         "*.ppm",  "*.pgm", "*.pbm", "*.psp", "*.psd",  "*.pdd"};
    if (withPdf)
        masks << QStringLiteral("*.pdf");
    return masks;
}

void SortNatural(QStringList& paths) {
    // The C locale's collator ignores numeric mode; a named locale keeps natural order
    // whatever the environment says.
    QLocale locale;
    if (locale.language() == QLocale::C)
        locale = QLocale(QLocale::English, QLocale::UnitedStates);
    QCollator collator(locale);
    collator.setNumericMode(true);
    collator.setCaseSensitivity(Qt::CaseInsensitive);
    // Each name's sort key is made once: a folder of 100,000 images sorts in a fraction of
    // the time a comparison of names by the collator at every step takes.
    std::vector<QCollatorSortKey> keys;
    keys.reserve(size_t(paths.size()));
    for (const QString& path : std::as_const(paths))
        keys.push_back(collator.sortKey(path));
    std::vector<qsizetype> order(size_t(paths.size()));
    std::iota(order.begin(), order.end(), 0);
    // Equal under the collator (names differing only by case): keep a stable, total order.
    std::stable_sort(order.begin(), order.end(), [&](qsizetype a, qsizetype b) {
        const int c = keys[size_t(a)].compare(keys[size_t(b)]);
        return c != 0 ? c < 0 : paths.at(a) < paths.at(b);
    });
    QStringList sorted;
    sorted.reserve(paths.size());
    for (const qsizetype i : order)
        sorted << paths.at(i);
    paths = std::move(sorted);
}

std::optional<QStringList> FindImages(const QString& folder, const QStringList& masks) {
    QDir dir(folder);
    if (folder.isEmpty() || !dir.exists() || !QFileInfo(folder).isReadable())
        return std::nullopt;
    dir.setNameFilters(masks);
    dir.setFilter(QDir::Files | QDir::Hidden);
    dir.setSorting(QDir::NoSort);
    QStringList paths;
    const QStringList names = dir.entryList();
    paths.reserve(names.size());
    for (const QString& name : names)
        paths << dir.filePath(name);
    SortNatural(paths);
    return paths;
}

std::optional<QStringList> TFolderImages::Find(const QString& folder, const QStringList& masks) {
    const QDateTime modified = QFileInfo(folder).lastModified();
    // A change within the file system's time resolution (two seconds on FAT) could leave
    // the stamp as it was: a folder changed that recently is always read again.
    const bool settled = modified.isValid() && modified.secsTo(m_listedAt) > 2;
    if (m_found && folder == m_folder && masks == m_masks && modified == m_modified && settled)
        return m_found;
    m_folder = folder;
    m_masks = masks;
    m_modified = modified;
    m_listedAt = QDateTime::currentDateTime();
    m_found = FindImages(folder, masks);
    return m_found;
}

QString GetImageNameWithPage(const QString& file, int page, int pageCount) {
    if (pageCount < 2)
        return file;
    return QStringLiteral("%1 [p. %2]").arg(file).arg(page, 3, 10, QLatin1Char('0'));
}

TImageEntry SplitImageEntry(const QString& entry) {
    if (!entry.endsWith(QLatin1Char(']')))
        return {entry, 1};
    const int at = entry.lastIndexOf(QLatin1String(" [p."));
    if (at < 0)
        return {entry, 1};
    bool ok = false;
    const int page = entry.mid(at + 5, entry.size() - 1 - (at + 5)).trimmed().toInt(&ok);
    return {entry.left(at), ok ? page : 1};
}

TPictList BuildPictList(const QStringList& sortedPaths, const QString& pictFile, int pageCount,
                        int currentPage, const QHash<QString, int>& otherPageCounts) {
    TPictList list;
    auto add = [&](const QString& path, int pages) {
        const QString name = QFileInfo(path).fileName();
        if (pages < 2) {
            list.files << path;
            list.items << name;
            return;
        }
        for (int p = 1; p <= pages; ++p) {
            list.files << GetImageNameWithPage(path, p, pages);
            list.items << GetImageNameWithPage(name, p, pages);
        }
    };
    auto addShown = [&] {
        list.sel = int(list.files.size()) +
                   (pageCount > 1 ? std::clamp(currentPage, 1, pageCount) - 1 : 0);
        add(pictFile, pageCount);
    };
    for (const QString& path : sortedPaths) {
        if (path == pictFile && list.sel < 0)
            addShown();
        else
            add(path, otherPageCounts.value(path, 1));
    }
    if (list.sel < 0 && !pictFile.isEmpty())
        addShown();
    return list;
}

}  // namespace ImageListRules
