// The options command.
#include "TOptionsController.h"

#include "HelpContexts.h"
#include "TCommandRegistry.h"
#include "TOptionsForm.h"
#include "TSettingsManager.h"

#include <QFileInfo>
#include <QTimer>

// Runs one modal options dialog and carries out its result in a fixed order. The registered
// command leads to OptionsActnExecute, which fills the dialog, waits for it and, once accepted,
// goes from the store to the host and last to the settings file. Settings, languages and host are
// held by reference, so they must outlive this object.
TOptionsController::TOptionsController(TSettingsManager& settings, LanguageCatalog& languages,
                                       OptionsHost& host, QString dataFolder, QWidget* window)
    : QObject(window),
      m_settings(settings),
      m_languages(languages),
      m_host(host),
      m_dataFolder(std::move(dataFolder)),
      m_window(window) {}

void TOptionsController::RegisterCommands(TCommandRegistry& commands) {
    commands.Register({.name = "OptionsActn",
                       .category = "MiscActions",
                       .caption = QT_TR_NOOP("&Options..."),
                       .hint = QT_TR_NOOP("Options"),
                       .shortcut = QKeySequence(Qt::Key_F11),
                       .helpContext = HelpContexts::Options,
                       .icon = "preferences-system"},
                      [this] { OptionsActnExecute(); });
}

void TOptionsController::OptionsActnExecute() {
    TOptionsForm::Context context;
    context.helpFileName = QFileInfo(m_settings.HelpFilename()).fileName();
    context.dataFolder = m_dataFolder;
    // SQLite is linked in: the autoreplacement store always exists.
    context.sqliteLoaded = m_settings.AutoReplaceManager() != nullptr;
    TOptionsForm dialog(m_settings, m_languages, context, m_window);
    connect(&dialog, &TOptionsForm::helpRequested, this, &TOptionsController::helpRequested);
    // Queued before exec because exec blocks: the timer fires inside the dialog's own event loop,
    // while the pointer to the local dialog is still valid.
    QTimer::singleShot(0, this, [this, d = &dialog] { emit dialogShown(d); });
    if (dialog.exec() != QDialog::Accepted)
        return;
    // Must come before the host calls, since MoveOnWrap below has to answer with the new value.
    dialog.ApplyToSettings();
    m_host.SyncFiles();
    if (m_settings.MoveOnWrap())
        m_host.RecordCurrentLine();
    if (!dialog.ChangedLanguage().isEmpty())
        m_host.ChangeLanguage(dialog.ChangedLanguage());
    // Runs after ChangeLanguage and compares with the name from when the dialog opened, so a help
    // file picked by hand overrides the one that comes with a new language.
    if (dialog.HelpFileName() != context.helpFileName)
        m_settings.SetHelpFilename(dialog.HelpFileName());
    m_host.FlushSettings();
}
