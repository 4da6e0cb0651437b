// Where an end-to-end test keeps its settings file: below a folder of its own, with no older
// installation to take settings from.
#pragma once

#include "QuilIniConverter.h"

#include <QDir>

inline IniLocation LocateTestIni(const QString& root) {
    IniLocatorInput in;
    in.appDataFolder = QDir(root).filePath("config");
    in.programFolder = QDir(root).filePath("program");
    in.language = "en";
    const IniLocatorResult r = LocateIniFile(in);
    return r.ok ? r.location : IniLocation{};
}
