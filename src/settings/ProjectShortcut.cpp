// Writing a project's desktop entry.
#include "ProjectShortcut.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSaveFile>

namespace ProjectShortcut {

// Percent signs are doubled first, then the result is quoted if it needs it. For instance 100%
// becomes 100%% without quotes, since the percent sign is not among the reserved characters, while
// -pA$B becomes "-pA\$B".
QString ExecArgument(const QString& argument) {
    // Literal percent signs are doubled; field codes are never part of our arguments.
    QString arg = argument;
    arg.replace(QLatin1Char('%'), QStringLiteral("%%"));
    // Static, so the lambda below can read it without a capture.
    static const QString reserved = QStringLiteral(" \t\n\"'\\><~|&;$*?#()`");
    // An empty argument is quoted too; without the quotes it would vanish from the command line.
    const bool quote = arg.isEmpty() || std::any_of(arg.begin(), arg.end(),
                                                    [](QChar c) { return reserved.contains(c); });
    if (!quote)
        return arg;
    QString quoted = QStringLiteral("\"");
    for (QChar c : arg) {
        // Inside the quotes only these four need a backslash; for the other reserved characters
        // the quotes are enough.
        if (c == QLatin1Char('"') || c == QLatin1Char('`') || c == QLatin1Char('$') ||
            c == QLatin1Char('\\'))
            quoted += QLatin1Char('\\');
        quoted += c;
    }
    return quoted + QLatin1Char('"');
}

QString EscapeValue(const QString& value) {
    QString out;
    // The index is needed because a blank is escaped only in first place: " a b" becomes "\sa b".
    for (int i = 0; i < value.size(); ++i) {
        const QChar c = value[i];
        if (c == QLatin1Char('\\'))
            out += QStringLiteral("\\\\");
        else if (c == QLatin1Char('\n'))
            out += QStringLiteral("\\n");
        else if (c == QLatin1Char('\t'))
            out += QStringLiteral("\\t");
        else if (c == QLatin1Char('\r'))
            out += QStringLiteral("\\r");
        else if (c == QLatin1Char(' ') && i == 0)
            out += QStringLiteral("\\s");
        else
            out += c;
    }
    return out;
}

QString DesktopEntry(const Entry& entry) {
    // The string escapes apply on top of the Exec quoting: a backslash inside a quoted
    // argument becomes four.
    const QString exec = ExecArgument(entry.program) + QLatin1Char(' ') +
                         ExecArgument(QStringLiteral("-p") + entry.project);
    QStringList lines = {
        QStringLiteral("[Desktop Entry]"),
        QStringLiteral("Type=Application"),
        QStringLiteral("Version=1.0"),
        QStringLiteral("Name=") + EscapeValue(entry.title + QStringLiteral(" - ") + entry.project),
        QStringLiteral("Comment=") + EscapeValue(entry.description),
        QStringLiteral("Exec=") + EscapeValue(exec),
        QStringLiteral("Terminal=false"),
        QStringLiteral("Categories=Office;"),
    };
    if (!entry.icon.isEmpty())
        lines << QStringLiteral("Icon=") + EscapeValue(entry.icon);
    return lines.join(QLatin1Char('\n')) + QLatin1Char('\n');
}

QString FileName(const QString& desktopFolder, const QString& title, const QString& project) {
    return QDir(desktopFolder)
        .filePath(title + QStringLiteral(" - ") + project + QStringLiteral(".desktop"));
}

Result Write(const QString& desktopFolder, const Entry& entry) {
    Result result;
    // Set before the checks, so a failed result names its target as well.
    result.fileName = FileName(desktopFolder, entry.title, entry.project);
    if (desktopFolder.isEmpty() || !QFileInfo(desktopFolder).isDir()) {
        result.error =
            QCoreApplication::translate("ProjectShortcut", "The desktop folder %1 does not exist.")
                .arg(desktopFolder);
        return result;
    }
    // QSaveFile writes to a temporary file and puts it in place on commit, so a failure before
    // that leaves an existing shortcut as it was.
    QSaveFile file(result.fileName);
    if (!file.open(QIODevice::WriteOnly)) {
        result.error = file.errorString();
        return result;
    }
    // The result of the write is not looked at here because commit also fails after an earlier
    // write error.
    file.write(DesktopEntry(entry).toUtf8());
    if (!file.commit()) {
        result.error = file.errorString();
        return result;
    }
    // The execute bits are added after the commit, once the file stands under its final name, and
    // the bits it already has are kept. If this step fails, the entry stays on disk while ok
    // remains false.
    QFile written(result.fileName);
    if (!written.setPermissions(written.permissions() | QFileDevice::ExeOwner |
                                QFileDevice::ExeUser)) {
        result.error = written.errorString();
        return result;
    }
    result.ok = true;
    return result;
}

}  // namespace ProjectShortcut
