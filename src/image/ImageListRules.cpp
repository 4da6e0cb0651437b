// The image list's rules; see the header.
#include "ImageListRules.h"

#include <QCollator>
#include <QDir>
#include <QFileInfo>
#include <QLocale>
#include <algorithm>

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
    // Equal under the collator (names differing only by case): keep a stable, total order.
    std::stable_sort(paths.begin(), paths.end(), [&](const QString& a, const QString& b) {
        const int c = collator.compare(a, b);
        return c != 0 ? c < 0 : a < b;
    });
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
