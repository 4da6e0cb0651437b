// The windows' side of the settings: when a setting changes, from the options dialog, a
// command or a change of project, the widgets that show it follow. Each reaction is named
// once, with the settings it follows, so no widget keeps a copy of a value and no caller has
// to remember which windows to refresh after which set.
#pragma once

#include "SettingsTable.h"

#include <QList>
#include <QObject>
#include <functional>

class TSettingsManager;

class SettingFollowers : public QObject {
    Q_OBJECT
public:
    explicit SettingFollowers(TSettingsManager& settings, QObject* parent = nullptr);

    // `react` runs whenever one of `ids` changes, and after a change of project when
    // `alsoOnProjectLoad` (the project's own value may differ from the old one's).
    void Follow(std::initializer_list<SettingId> ids, std::function<void()> react,
                bool alsoOnProjectLoad = false);

private:
    struct Follower {
        QList<SettingId> ids;
        std::function<void()> react;
        bool onProjectLoad;
    };
    void settingChanged(SettingId id);
    void projectLoaded();

    QList<Follower> m_followers;
};
