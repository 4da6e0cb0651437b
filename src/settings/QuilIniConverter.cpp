// Locating the settings file at start-up.
#include "QuilIniConverter.h"

#include "IniFile.h"
#include "TSettingsManager.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

namespace {

const QString iniName = QStringLiteral("Quillan.ini");

}  // namespace

bool StampNewIniFile(const QString& path, const QString& language, const QString& programFolder) {
    IniFile file;
    // Loading comes before the two sets, so that keys already in the file are there when it is
    // saved.
    file.load(path);
    file.setValue(QStringLiteral("TMainForm"), QStringLiteral("HelpFile"),
                  TSettingsManager::HelpFileForLanguage(language, programFolder));
    file.setValue(QStringLiteral("TMainForm"), QStringLiteral("ProgramVersion"),
                  QStringLiteral("2.6.0"));
    return file.save(path);
}

// The first match wins: an existing file given by iniOption, then the file in the per-user folder,
// then a copy of an older one, then a newly stamped file. When ok is false the location is left
// empty.
IniLocatorResult LocateIniFile(const IniLocatorInput& input) {
    IniLocatorResult result;
    if (!input.iniOption.isEmpty()) {
        const QFileInfo option(input.iniOption);
        // An option that names no existing file is not an error: the search goes on with the
        // per-user folder.
        if (option.isFile()) {
            result.location.IniFilePath = option.absoluteFilePath();
            result.location.DataFolder = option.absolutePath();
            result.ok = true;
            return result;
        }
    }

    if (input.appDataFolder.isEmpty())
        return result;
    const QString dataFolder =
        QDir::cleanPath(QDir(input.appDataFolder).absoluteFilePath(QStringLiteral("Quillan")));
    if (!QDir().mkpath(dataFolder))
        return result;
    result.location.DataFolder = dataFolder;
    result.location.IniFilePath = QDir(dataFolder).filePath(iniName);
    // From here on ok stays true: it tells that the folder exists and the path is settled.
    result.ok = true;
    // A file that is already there is used as it is, without a new stamp.
    if (QFileInfo::exists(result.location.IniFilePath))
        return result;

    // An older installation kept the file beside the program: use a copy of it unchanged.
    if (!input.programFolder.isEmpty()) {
        const QString older = QDir(input.programFolder).filePath(iniName);
        if (QFileInfo(older).isFile() &&
            QFileInfo(older).absoluteFilePath() != result.location.IniFilePath) {
            QFile::copy(older, result.location.IniFilePath);
            return result;
        }
    }

    StampNewIniFile(result.location.IniFilePath, input.language, input.programFolder);
    return result;
}
