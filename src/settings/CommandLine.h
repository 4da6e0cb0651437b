// The program's command line: -i<ini file>, -p<project>, -d<detail level>, each with "-" or
// "/" as lead character and its value glued to the letter. Anything else is ignored.
#pragma once

#include <QString>
#include <QStringList>

struct CommandLineOptions {
    QString IniFile;
    QString Project;
    int DetailLevel = 0;
};

// `args` without the program name.
CommandLineOptions ParseCommandLine(const QStringList& args);
