// The desktop shortcut of a project: a freedesktop desktop entry that starts the program with
// "-p<project>". Its Exec line is quoted and escaped as the Desktop Entry specification asks,
// so any project name (blanks, quotes, "%", "$" ...) reaches the program unchanged.
#pragma once

#include <QString>
#include <QStringList>

namespace ProjectShortcut {

struct Entry {
    QString program;      // the program file
    QString project;      // the project's name
    QString title;        // the application title, e.g. "Quillan 2.6.0"
    QString description;  // e.g. "Quillan 2.6.0 - Project Letters", already translated
    QString icon;         // an icon file or theme name; empty for none
};

struct Result {
    bool ok = false;
    QString fileName;
    QString error;
};

// One argument of an Exec line: quoted when it holds a reserved character, "%" doubled.
QString ExecArgument(const QString& argument);
// A value of type string: backslashes, tabs and line breaks escaped, a leading blank too.
QString EscapeValue(const QString& value);
// The whole desktop entry.
QString DesktopEntry(const Entry& entry);
// "<folder>/<title> - <project>.desktop".
QString FileName(const QString& desktopFolder, const QString& title, const QString& project);
// Writes the entry into `desktopFolder` (replacing an older one) and marks it executable, so
// desktops start it. Every failure is a result with the reason.
Result Write(const QString& desktopFolder, const Entry& entry);

}  // namespace ProjectShortcut
