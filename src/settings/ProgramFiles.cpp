// The program's own files, found relative to the program (see the header).
#include "ProgramFiles.h"

#include <QDir>
#include <QFileInfo>

// The relative ways from the program's folder to the data and locale folders, as the
// install directories were configured ("../share/quillan" and "../share/locale" unless the
// packager chose others).
#ifndef QUILLAN_DATA_FROM_BIN
#define QUILLAN_DATA_FROM_BIN "../share/quillan"
#endif
#ifndef QUILLAN_LOCALE_FROM_BIN
#define QUILLAN_LOCALE_FROM_BIN "../share/locale"
#endif

namespace ProgramFiles {

namespace {

// The folder `relative` to `programFolder`, cleaned up and absolute; empty when it is not
// a folder (a dangling link counts as missing).
QString existingFolder(const QString& programFolder, const QString& relative) {
    if (programFolder.isEmpty())
        return {};
    const QFileInfo folder(QDir(programFolder).filePath(relative));
    if (!folder.isDir())
        return {};
    return QDir::cleanPath(folder.absoluteFilePath());
}

}  // namespace

QString DataFolder(const QString& programFolder) {
    return existingFolder(programFolder, QStringLiteral(QUILLAN_DATA_FROM_BIN));
}

QString ManualFolder(const QString& programFolder) {
    const QString data = DataFolder(programFolder);
    if (data.isEmpty())
        return {};
    const QString manual = QDir(data).filePath(QStringLiteral("manual"));
    return QFileInfo::exists(QDir(manual).filePath(QStringLiteral("index.html"))) ? manual
                                                                                  : QString();
}

QString LocaleFolder(const QString& programFolder) {
    return existingFolder(programFolder, QStringLiteral(QUILLAN_LOCALE_FROM_BIN));
}

}  // namespace ProgramFiles
