// When and how the program checks for a newer version: the manual check (always answered
// in the dialog), the automatic check at start-up (every 30 days once the user agreed; only
// a newer version is shown, failures are silent), and what a check leaves in the settings.
// The dialog itself is the caller's: this class asks for it through DialogRequested().
#pragma once

#include "UpdateCheckRules.h"
#include "UpdateCheckTypes.h"

#include <QObject>
#include <functional>

class TPellUpdateChecker;
class TSettingsManager;

class TUpdateCheckService : public QObject {
    Q_OBJECT
public:
    struct Config {
        // The build's version-information address; empty: no update check at all.
        QString defaultUrl;
        // Where "versions.ini" is kept (the settings file's folder).
        QString dataFolder;
        // The running program's version, "%d.%d.%d.%d".
        QString currentVersion;
        // "Now" as a day count, as the settings store keeps dates; the system clock if empty.
        std::function<double()> now;
        int timeoutMs = 15000;
    };

    TUpdateCheckService(TSettingsManager& settings, Config config, QObject* parent = nullptr);
    ~TUpdateCheckService() override;

    // A check is running; a second one is not started meanwhile.
    bool Running() const { return m_checker != nullptr; }

    // Starts a check. Automatic: the dialog is requested only for a newer version.
    void RunUpdateCheck(bool Automatic);

    // The start-up step. On the first start with an address to check, `askUser` is asked
    // whether checks may run automatically; it is not called otherwise.
    void AutoUpdateCheck(const std::function<bool()>& askUser);

    // The address the next check reads.
    QString EffectiveUrl() const;

signals:
    void RunningChanged(bool running);
    // A check (or its refusal) wants its answer shown.
    void DialogRequested(const UpdateCheckRules::DialogTexts& texts);
    // Every check's end, whether shown or not.
    void CheckEnded(const UpdateCheckOutcome& outcome, bool automatic);

private:
    void checkerFinished(bool automatic);
    void endCheck(const UpdateCheckOutcome& outcome, bool automatic);
    double now() const;

    TSettingsManager& m_settings;
    Config m_config;
    TPellUpdateChecker* m_checker = nullptr;
};
