// Settings carried to the widgets that show them.
#include "SettingFollowers.h"

#include "TSettingsManager.h"

// Passes the settings store's two signals on to the reactions registered through Follow: a changed
// setting runs the reactions that list it, a loaded project runs those registered for project
// loads, in order of registration.
SettingFollowers::SettingFollowers(TSettingsManager& settings, QObject* parent) : QObject(parent) {
    connect(&settings, &TSettingsManager::SettingChanged, this, &SettingFollowers::settingChanged);
    connect(&settings, &TSettingsManager::ProjectLoaded, this, &SettingFollowers::projectLoaded);
}

void SettingFollowers::Follow(std::initializer_list<SettingId> ids, std::function<void()> react,
                              bool alsoOnProjectLoad) {
    m_followers.append({QList<SettingId>(ids), std::move(react), alsoOnProjectLoad});
}

void SettingFollowers::settingChanged(SettingId id) {
    // A reaction must not call Follow, as growing the list would upset this loop.
    for (const Follower& f : m_followers) {
        if (f.ids.contains(id))
            f.react();
    }
}

void SettingFollowers::projectLoaded() {
    for (const Follower& f : m_followers) {
        if (f.onProjectLoad)
            f.react();
    }
}
