// Test helper: a real settings store on an ini file in a folder of the test's, owning a real
// autoreplacement store on a fresh database file.
#pragma once

#include "PellAutoReplaceSql.h"
#include "TSettingsManager.h"

#include <QDir>

#include <memory>

struct SettingsWithStore {
    SettingsWithStore(const QString& folder, const QString& databaseName)
        : ini(std::make_unique<IniStorage>(QDir(folder).filePath("Quillan.ini"))) {
        auto owned = std::make_unique<TPellAutoReplaceSql>();
        store = owned.get();
        settings = std::make_unique<TSettingsManager>(ini.get(), nullptr, nullptr, std::move(owned),
                                                      folder);
        settings->LoadSettings();
        settings->SetAutoReplaceFile(QDir(folder).filePath(databaseName));
    }

    std::unique_ptr<IniStorage> ini;
    std::unique_ptr<TSettingsManager> settings;
    TPellAutoReplaceSql* store = nullptr;
};
