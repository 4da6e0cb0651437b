// Reading the command line. Only the option letter is compared without regard to case:
// the value is kept as typed, since file names on this system are case-sensitive.
#include "CommandLine.h"

#include <QFileInfo>

CommandLineOptions ParseCommandLine(const QStringList& args) {
    CommandLineOptions options;
    bool onlyFiles = false;
    for (const QString& arg : args) {
        if (arg.isEmpty())
            continue;
        if (!onlyFiles && arg == QLatin1String("--")) {
            onlyFiles = true;
            continue;
        }
        const bool optionLead = arg[0] == QLatin1Char('-') || arg[0] == QLatin1Char('/');
        // "/" also begins every absolute path; an existing file wins over an option.
        const bool isFile =
            onlyFiles || !optionLead || (arg[0] == QLatin1Char('/') && QFileInfo::exists(arg));
        if (isFile) {
            options.Files.append(QFileInfo(arg).absoluteFilePath());
            continue;
        }
        if (arg.size() < 2)
            continue;
        const QChar letter = arg[1].toLower();
        const QString value = arg.mid(2);
        if (letter == QLatin1Char('i')) {
            options.IniFile = value;
        } else if (letter == QLatin1Char('p')) {
            options.Project = value;
        } else if (letter == QLatin1Char('d')) {
            bool ok = false;
            const int level = value.toInt(&ok);
            options.DetailLevel = ok ? level : 0;
        }
    }
    return options;
}
