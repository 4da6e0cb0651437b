// Settling where the settings file lives before any window exists, and carrying over the
// file of an older installation.
#pragma once

#include <QString>

// The two values the rest of the program takes from start-up: the settings file in use
// and its folder (without a trailing separator).
struct IniLocation {
    QString IniFilePath;
    QString DataFolder;
};

struct IniLocatorInput {
    QString iniOption;      // the -i value, empty when not given
    QString appDataFolder;  // the per-user configuration folder ($XDG_CONFIG_HOME)
    QString programFolder;  // where an older installation kept its Quillan.ini
    QString language;       // the system's language code, for the help file of a new file
};

struct IniLocatorResult {
    bool ok = false;
    IniLocation location;
};

IniLocatorResult LocateIniFile(const IniLocatorInput& input);

// Writes HelpFile and ProgramVersion into the file at `path`, keeping every other key.
bool StampNewIniFile(const QString& path, const QString& language, const QString& programFolder);
