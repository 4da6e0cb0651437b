// Naming and writing scanned pages; see the header.
#include "ScanFiles.h"

#include <QCoreApplication>
#include <QFileInfo>
#include <QImageWriter>
#include <QSaveFile>

namespace ScanFiles {

// Builds file names for scanned pages and writes the pages to disk, with the file type less one as
// index into both the extension and the format table, so the order of both has to follow the enum.
QString ProposedName(int scanCounter) {
    return QStringLiteral("Scan%1").arg(scanCounter);
}

QString FinalName(const QString& chosen, TScanFileType type) {
    static const char* const extensions[] = {".jpg", ".bmp", ".png"};
    const QString extension = QLatin1String(extensions[int(type) - 1]);
    const qsizetype slash = chosen.lastIndexOf(QLatin1Char('/'));
    const qsizetype dot = chosen.lastIndexOf(QLatin1Char('.'));
    // A dot counts only beyond the first character of the last path part: "/a.b/Scan1" has its
    // slash at 4 and its dot at 2, so it stays whole.
    const QString stem = dot > slash + 1 ? chosen.left(dot) : chosen;
    return stem + extension;
}

bool Save(const QImage& page, const QString& fileName, TScanFileType type, QString* error) {
    QSaveFile file(fileName);
    if (!file.open(QIODevice::WriteOnly)) {
        if (error)
            *error = file.errorString();
        return false;
    }
    static const char* const formats[] = {"jpeg", "bmp", "png"};
    QImageWriter writer(&file, formats[int(type) - 1]);
    if (type == TScanFileType::Jpeg)
        writer.setQuality(95);
    if (!writer.write(page)) {
        if (error)
            *error = writer.errorString();
        file.cancelWriting();
        return false;
    }
    // The target is replaced only here, so the save can still fail after the encoder has
    // succeeded.
    if (!file.commit()) {
        if (error)
            *error = file.errorString();
        return false;
    }
    return true;
}

}  // namespace ScanFiles
