// Process entry: the command line, the settings file's place, then the main window.
#include "CommandLine.h"
#include "CrashHandler.h"
#include "PellUtils.h"
#include "QuilIniConverter.h"
#include "TMainForm.h"
#include "TPellApplication.h"

#include <QApplication>
#include <QIcon>
#include <QLocale>
#include <QStandardPaths>

int main(int argc, char* argv[]) {
    // Exceptions that reach the event loop are shown in the error report.
    TPellApplication app(argc, argv);
    QApplication::setApplicationName(QStringLiteral("Quillan"));
    // The desktop entry and the icon the desktop shows for the window.
    QGuiApplication::setDesktopFileName(QStringLiteral("org.quillan.Quillan"));
    QApplication::setWindowIcon(QIcon::fromTheme(
        QStringLiteral("org.quillan.Quillan"), QIcon(QStringLiteral(":/org.quillan.Quillan.svg"))));

    const CommandLineOptions options = ParseCommandLine(QApplication::arguments().mid(1));

    IniLocatorInput input;
    input.iniOption = options.IniFile;
    input.appDataFolder = QStandardPaths::writableLocation(QStandardPaths::GenericConfigLocation);
    input.programFolder = QApplication::applicationDirPath();
    input.language = QLocale::system().name();
    const IniLocatorResult located = LocateIniFile(input);
    if (!located.ok) {
        ShowMessageBox(nullptr,
                       QApplication::translate("main", "Unexpected error converting ini file"),
                       QStringLiteral("Quillan"), QMessageBox::Warning);
        return 1;
    }

    // A crash from here on leaves a report in the data folder, offered at the next start.
    CrashHandler::Install(located.location.DataFolder);

    TMainForm window(located.location, options);
    window.show();
    return app.exec();
}
