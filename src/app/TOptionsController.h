// The options command: opens the options dialog filled from the settings store and, on OK,
// applies every change at once. The settings themselves reach the windows that show them
// through the store's change signal (see SettingFollowers); what is no setting (pairing the
// text with the image again, the line the image follows, the language) is asked of the host.
// The settings file is written at the end; Cancel leaves store and file as they were.
#pragma once

#include <QObject>
#include <QString>

class LanguageCatalog;
class QWidget;
class TCommandRegistry;
class TSettingsManager;

class OptionsHost {
public:
    virtual ~OptionsHost() = default;
    // Pairs the text file with the shown image again.
    virtual void SyncFiles() = 0;
    // The image-follow rule takes the caret's line as its current line.
    virtual void RecordCurrentLine() = 0;
    // The main window follows a language picked in the dialog.
    virtual void ChangeLanguage(const QString& code) = 0;
    virtual void FlushSettings() = 0;
};

class TOptionsController : public QObject {
    Q_OBJECT
public:
    TOptionsController(TSettingsManager& settings, LanguageCatalog& languages, OptionsHost& host,
                       QString dataFolder, QWidget* window);

    void RegisterCommands(TCommandRegistry& commands);
    void OptionsActnExecute();

signals:
    void helpRequested(int context);
    // The dialog is open (tests and screenshots reach it here).
    void dialogShown(QWidget* dialog);

private:
    TSettingsManager& m_settings;
    LanguageCatalog& m_languages;
    OptionsHost& m_host;
    QString m_dataFolder;
    QWidget* m_window;
};
