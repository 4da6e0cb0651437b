// Text file naming rules; paths use "/" as their delimiter.
#include "TextFileNames.h"

namespace TextFileNames {

// Derives file names by text handling alone, without touching the disk. RemoveExtension decides
// where an extension starts, and the functions for extensions, paired files and backups build on
// it, so they agree on names such as "a.b/c", which has none.
QString RemoveExtension(const QString& fileName) {
    const qsizetype dot = fileName.lastIndexOf(QLatin1Char('.'));
    if (dot < 0)
        return fileName;
    const qsizetype slash = fileName.indexOf(QLatin1Char('/'), dot);
    const qsizetype colon = fileName.indexOf(QLatin1Char(':'), dot);
    if (slash >= 0 || colon >= 0)
        return fileName;
    return fileName.left(dot);
}

QString LowerExtension(const QString& fileName) {
    const QString stem = RemoveExtension(fileName);
    // Equal lengths mean that no extension was found; "Letter.RTF" has a stem of 6 characters and
    // gives "rtf".
    if (stem.size() == fileName.size())
        return {};
    return fileName.mid(stem.size() + 1).toLower();
}

QString PairedTextFile(const QString& picFile, bool separateDir, const QString& rtfSaveDir) {
    if (!separateDir)
        return RemoveExtension(picFile) + QStringLiteral(".rtf");
    // Without a slash lastIndexOf gives -1, so mid(0) keeps the whole name.
    const QString name = picFile.mid(picFile.lastIndexOf(QLatin1Char('/')) + 1);
    return rtfSaveDir + RemoveExtension(name) + QStringLiteral(".rtf");
}

QString BackupFileName(const QString& textFile) {
    return RemoveExtension(textFile) + QStringLiteral(".~rtf");
}

QString CleanFileName(const QString& line) {
    static const QString forbidden = QStringLiteral("\"*./:<>?\\|");
    QString result;
    // The cut comes before the filtering, so a long line with dropped characters gives fewer than
    // 255.
    const QString head = line.left(255);
    result.reserve(head.size());
    for (const QChar c : head) {
        if (c.unicode() < 32 || forbidden.contains(c))
            continue;
        result.append(c);
    }
    return result;
}

}  // namespace TextFileNames
