// The program's command line: -i<ini file>, -p<project>, -d<detail level>, each with "-" or
// "/" as lead character and its value glued to the letter, and the files to open (what a
// file manager hands over). A file is an argument with neither lead character, one after
// "--", or one beginning with "/" that names an existing file (an absolute path, not an
// option). Anything else is ignored.
#pragma once

#include <QString>
#include <QStringList>

struct CommandLineOptions {
    QString IniFile;
    QString Project;
    int DetailLevel = 0;
    // Absolute paths, in the order given.
    QStringList Files;
};

// `args` without the program name.
CommandLineOptions ParseCommandLine(const QStringList& args);
