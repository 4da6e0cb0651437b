// A settings store on a settings file in a folder of the test's own, without editor, image
// view or autoreplacement store.
#pragma once

#include "IniStorage.h"
#include "TSettingsManager.h"

struct SettingsInFolder {
    explicit SettingsInFolder(const QString& folder)
        : storage(folder + "/Quillan.ini"), settings(&storage, nullptr, nullptr, nullptr, folder) {}
    IniStorage storage;
    TSettingsManager settings;
};
