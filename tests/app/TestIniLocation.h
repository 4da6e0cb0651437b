// Where an end-to-end test keeps its settings file: below a folder of its own, with no older
// installation to take settings from.
#pragma once

#include "QuilIniConverter.h"

#include <QDir>
#include <QFile>

inline IniLocation LocateTestIni(const QString& root) {
    IniLocatorInput in;
    in.appDataFolder = QDir(root).filePath("config");
    in.programFolder = QDir(root).filePath("program");
    in.language = "en";
    const IniLocatorResult r = LocateIniFile(in);
    return r.ok ? r.location : IniLocation{};
}

// A settings file of its own in `configFolder`, with `extra` lines appended to what a first
// start writes.
inline IniLocation LocateTestIni(const QString& configFolder, const QString& programFolder,
                                 const QByteArray& extra) {
    IniLocatorInput in;
    in.appDataFolder = configFolder;
    in.programFolder = programFolder;
    const IniLocatorResult r = LocateIniFile(in);
    QFile f(r.location.IniFilePath);
    f.open(QIODevice::Append);
    f.write(extra);
    return r.location;
}
