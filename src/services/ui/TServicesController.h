// The support services of the main window: "Check for updates..." and the automatic check
// at start-up, "About...", "Open Quillan website...", the offer to show the report of a
// crash in the previous run, and what the error report knows of the program. The main
// window owns one; its commands are registered in the window's command registry.
#pragma once

#include "ProgramState.h"
#include "ReportSources.h"
#include "UpdateCheckRules.h"

#include <QObject>
#include <functional>

class GhostscriptLibrary;
class QAction;
class QWidget;
class TCommandRegistry;
class TSettingsManager;
class TUpdateCheckService;

class TServicesController : public QObject {
    Q_OBJECT
public:
    struct Config {
        // The settings file's folder: versions.ini and crash reports live there.
        QString dataFolder;
        // The -d option.
        int detailLevel = 0;
        // The build's addresses (empty: none).
        QString versionInfoUrl;
        QString bugReportAddress;
        QString websiteUrl;
        // The program's state for reports; the settings alone when not given.
        std::function<ProgramState()> programState;
        // Ghostscript, when the program has looked for it.
        GhostscriptLibrary* ghostscript = nullptr;
        // Update check: the version and clock to use (the program's own when empty), and
        // how long a server may take.
        QString currentVersion;
        std::function<double()> now;
        int updateTimeoutMs = 15000;
    };

    // The build's addresses and the program's version.
    static Config DefaultConfig(const QString& dataFolder, int detailLevel);

    TServicesController(QWidget* window, TSettingsManager& settings, TCommandRegistry& commands,
                        Config config, QObject* parent = nullptr);
    ~TServicesController() override;

    QAction* actCheckForUpdates() const { return m_actCheckForUpdates; }
    QAction* HelpAboutActn() const { return m_helpAboutActn; }
    QAction* actGoToWebsite() const { return m_actGoToWebsite; }

    // The start-up steps, once the window is on the screen: the report of a crash in the
    // previous run, then the automatic update check.
    void StartUp();
    void OfferCrashReport();
    void AutoUpdateCheck();

    void RunUpdateCheck(bool Automatic);
    void HelpAboutActnExecute();

    // The program's state as reports tell it.
    ProgramState CurrentProgramState() const;

    TUpdateCheckService* UpdateService() const { return m_updates; }

private:
    void showUpdateDialog(const UpdateCheckRules::DialogTexts& texts);

    QWidget* m_window;
    TSettingsManager& m_settings;
    Config m_config;
    TUpdateCheckService* m_updates = nullptr;
    QAction* m_actCheckForUpdates = nullptr;
    QAction* m_helpAboutActn = nullptr;
    QAction* m_actGoToWebsite = nullptr;
};
