// Reading the command line. Only the option letter is compared without regard to case:
// the value is kept as typed, since file names on this system are case-sensitive.
#include "CommandLine.h"

CommandLineOptions ParseCommandLine(const QStringList& args) {
    CommandLineOptions options;
    for (const QString& arg : args) {
        if (arg.size() < 2 || (arg[0] != QLatin1Char('-') && arg[0] != QLatin1Char('/')))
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
