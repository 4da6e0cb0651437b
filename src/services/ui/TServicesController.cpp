/*
 * Connects the program's services to the main window: the update check, the about box, the website
 * command and the error reports. The constructor registers the commands and gives the application
 * object a function that describes the program's state; the destructor takes that function back,
 * because it captures this object. CurrentProgramState serves both the error reports and the about
 * box, so the two agree. StartUp is the entry point for the questions asked at the start of a run.
 */
#include "TServicesController.h"

#include "CrashReportFile.h"
#include "LibraryVersions.h"
#include "PellUtils.h"
#include "QuilInfoSupplier.h"
#include "QuillanBuildConfig.h"
#include "TCommandRegistry.h"
#include "TExceptionDialog.h"
#include "TPellApplication.h"
#include "TQuilAboutForm.h"
#include "TSettingsManager.h"
#include "TUpdateCheckService.h"
#include "TfrmPellUpdate.h"

#include <QAction>
#include <QDesktopServices>
#include <QUrl>
#include <QWidget>

// Fills in only what the build and the caller know. The version stays empty, which makes the
// constructor use that of the program file, and the state and Ghostscript sources are left for the
// caller to set.
TServicesController::Config TServicesController::DefaultConfig(const QString& dataFolder,
                                                               int detailLevel) {
    Config c;
    c.dataFolder = dataFolder;
    c.detailLevel = detailLevel;
    c.versionInfoUrl = QString::fromUtf8(QuillanBuild::VersionInfoUrl);
    c.bugReportAddress = QString::fromUtf8(QuillanBuild::BugReportAddress);
    c.websiteUrl = QString::fromUtf8(QuillanBuild::WebsiteUrl);
    return c;
}

TServicesController::TServicesController(QWidget* window, TSettingsManager& settings,
                                         TCommandRegistry& commands, Config config, QObject* parent)
    : QObject(parent), m_window(window), m_settings(settings), m_config(std::move(config)) {
    TUpdateCheckService::Config updates;
    updates.defaultUrl = m_config.versionInfoUrl;
    updates.dataFolder = m_config.dataFolder;
    updates.currentVersion = m_config.currentVersion.isEmpty()
                                 ? QuilInfoSupplier::ProgramFileVersion()
                                 : m_config.currentVersion;
    updates.now = m_config.now;
    updates.timeoutMs = m_config.updateTimeoutMs;
    // Owned by this object through the parent, so it needs no delete in the destructor.
    m_updates = new TUpdateCheckService(settings, updates, this);

    m_actCheckForUpdates =
        commands.Register({.name = "actCheckForUpdates",
                           .category = "HelpActions",
                           .caption = QT_TRANSLATE_NOOP("Commands", "Check for updates...")},
                          [this] { RunUpdateCheck(false); });
    // One check at a time: the command waits for the running one.
    connect(m_updates, &TUpdateCheckService::RunningChanged, m_actCheckForUpdates,
            [this](bool running) { m_actCheckForUpdates->setEnabled(!running); });
    connect(m_updates, &TUpdateCheckService::DialogRequested, this,
            &TServicesController::showUpdateDialog);

    m_helpAboutActn =
        commands.Register({.name = "HelpAboutActn",
                           .category = "HelpActions",
                           .caption = QT_TRANSLATE_NOOP("Commands", "&About..."),
                           .hint = QT_TRANSLATE_NOOP("Commands", "Information about this program"),
                           .icon = "help-about"},
                          [this] { HelpAboutActnExecute(); });

    // The program's web page, when the build names one.
    const QUrl website(m_config.websiteUrl, QUrl::StrictMode);
    m_actGoToWebsite =
        commands.Register({.name = "actGoToWebsite",
                           .category = "HelpActions",
                           .caption = QT_TRANSLATE_NOOP("Commands", "Open Quillan website..."),
                           .enabled = website.isValid() && !website.isEmpty(),
                           .visible = website.isValid() && !website.isEmpty()},
                          [website] { QDesktopServices::openUrl(website); });

    // Under an application object of another class, such as a plain QApplication, the instance is
    // null and the controller works without error reports.
    if (TPellApplication* app = TPellApplication::Instance()) {
        ReportSources sources;
        // Called when a report needs the state, not now, so the report describes the moment of the
        // error.
        sources.program = [this] { return CurrentProgramState(); };
        sources.bugReportAddress = m_config.bugReportAddress;
        app->SetReportSources(sources);
        // The dialog and the desktop must be reachable: full screen ends with an error.
        connect(app, &TPellApplication::ExceptionRaised, this, [this] {
            if (m_window && m_window->isFullScreen())
                m_window->showNormal();
        });
    }
}

TServicesController::~TServicesController() {
    // Reports made after the window is gone know nothing of its state.
    if (TPellApplication* app = TPellApplication::Instance()) {
        // Works on a copy and clears only the function, so later reports keep their address.
        ReportSources sources = app->Sources();
        sources.program = nullptr;
        app->SetReportSources(sources);
    }
}

// The configured function has the first say, and the settings fill only what it left empty. If it
// gives a language but no project name, its language stays and the project name comes from the
// settings. Without such a function every field starts at its default.
ProgramState TServicesController::CurrentProgramState() const {
    ProgramState s = m_config.programState ? m_config.programState() : ProgramState();
    if (s.iniFilePath.isEmpty() && m_settings.FormPlacement())
        s.iniFilePath = m_settings.FormPlacement()->FileName();
    if (s.language.isEmpty())
        s.language = m_settings.Language();
    if (s.helpFile.isEmpty())
        s.helpFile = m_settings.HelpFilename();
    if (s.editFile.isEmpty())
        s.editFile = m_settings.EditFile();
    if (s.pictFile.isEmpty())
        s.pictFile = m_settings.PictFile();
    if (s.projectName.isEmpty())
        s.projectName = m_settings.ProjectName();
    if (s.autoReplaceFile.isEmpty())
        s.autoReplaceFile = m_settings.AutoReplaceFile();
    // Asked for only when the state brings no Ghostscript data of its own and a source for it is
    // configured.
    if (!s.ghostscript && m_config.ghostscript)
        s.ghostscript = LibraryVersions::Ghostscript(*m_config.ghostscript);
    return s;
}

void TServicesController::RunUpdateCheck(bool Automatic) {
    m_updates->RunUpdateCheck(Automatic);
}

void TServicesController::AutoUpdateCheck() {
    // The question is passed as a function, so this class supplies the window and the wording and
    // the service the rest. Any answer but Yes gives false.
    m_updates->AutoUpdateCheck([this] {
        return ShowMessageBox(
                   m_window,
                   tr("Quillan can now automatically check for updates every 30 days. Note that "
                      "this needs an internet connection.\nThis setting can also be changed in "
                      "the general tab of Options (F11).\nDo you want automatic update checking "
                      "enabled?"),
                   tr("Automatic update checking"), QMessageBox::Question,
                   QMessageBox::Yes | QMessageBox::No) == QMessageBox::Yes;
    });
}

void TServicesController::showUpdateDialog(const UpdateCheckRules::DialogTexts& texts) {
    TfrmPellUpdate dialog(m_window);
    dialog.SetTexts(texts);
    // Blocks until the dialog is closed, so the texts have to be set before.
    dialog.exec();
}

void TServicesController::HelpAboutActnExecute() {
    AboutSources sources;
    sources.program = [this] { return CurrentProgramState(); };
    std::optional<GhostscriptInfo> gs;
    // Without a configured source, gs stays empty and the list of libraries is made without
    // Ghostscript data.
    if (m_config.ghostscript)
        gs = LibraryVersions::Ghostscript(*m_config.ghostscript);
    sources.libraries = LibraryVersions::All(gs, LibraryVersions::Sane());
    sources.detailLevel = m_config.detailLevel;
    sources.email = m_config.bugReportAddress;
    sources.website = m_config.websiteUrl;
    TQuilAboutForm about(sources, m_window);
    about.exec();
}

// Both steps can open a modal question. The crash report comes first, and its dialog is closed
// before the update question can appear.
void TServicesController::StartUp() {
    OfferCrashReport();
    AutoUpdateCheck();
}

void TServicesController::OfferCrashReport() {
    if (m_config.dataFolder.isEmpty() || !CrashReportFile::Exists(m_config.dataFolder))
        return;
    // Loading has to come before SetAside, which takes the files out of their place. A report that
    // can't be read is put aside as well, so it doesn't come up again at the next start.
    const std::optional<CrashReport> report = CrashReportFile::Load(m_config.dataFolder);
    // Offered once, whatever the answer: the files are kept aside for the curious.
    CrashReportFile::SetAside(m_config.dataFolder);
    if (!report)
        return;
    const auto answer = ShowMessageBox(
        m_window,
        tr("Quillan ended unexpectedly the last time it ran, and left a report of what "
           "happened.\nDo you want to see the report (you can send it to the makers from "
           "there)?"),
        tr("Quillan"), QMessageBox::Question, QMessageBox::Yes | QMessageBox::No);
    if (answer != QMessageBox::Yes)
        return;
    ReportSources sources;
    sources.bugReportAddress = m_config.bugReportAddress;
    // The stored details go in whole as the header, one line per entry, and the body function is
    // empty because nothing is left to build. The sources carry no program function either: it
    // would describe this run, not the one that ended.
    TExceptionDialog dialog(report->message, report->details.split(QLatin1Char('\n')), {}, sources,
                            m_window);
    dialog.exec();
}
