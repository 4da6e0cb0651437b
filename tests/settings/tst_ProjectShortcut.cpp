// A project's desktop shortcut: the file passes desktop-file-validate, is executable, and its
// Exec line, read as the Desktop Entry specification says, starts the program with
// "-p<project>" for names with blanks, quotes, "%", "$" and backslashes alike, also when a
// desktop launcher starts it.
#include "ProjectShortcut.h"

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTest>

namespace {

// The Exec value of a desktop entry, unescaped, split and with "%%" made "%", as a launcher
// reads it: first the string escapes of the value, then the quoting of the arguments.
QStringList execArguments(const QByteArray& fileContent) {
    // The two passes must stay apart, because a backslash in a quoted argument is escaped twice.
    // Four in the file become two after the string escapes and one after the quoting.
    QString value;
    for (const QString& line : QString::fromUtf8(fileContent).split('\n')) {
        if (line.startsWith("Exec="))
            value = line.mid(5);
    }
    QString unescaped;
    for (int i = 0; i < value.size(); ++i) {
        // A backslash takes the next character with it, and ++i skips that one. A backslash at the
        // very end has no partner and is kept as it is.
        if (value[i] == '\\' && i + 1 < value.size()) {
            const QChar n = value[++i];
            unescaped += n == 's'   ? QChar(' ')
                         : n == 'n' ? QChar('\n')
                         : n == 't' ? QChar('\t')
                         : n == 'r' ? QChar('\r')
                                    : n;
        } else {
            unescaped += value[i];
        }
    }
    QStringList args;
    QString current;
    // `inArg` is separate from `current` so that an empty argument written as "" is still counted,
    // although it adds no characters.
    bool inArg = false, quoted = false;
    for (int i = 0; i < unescaped.size(); ++i) {
        const QChar c = unescaped[i];
        if (quoted) {
            // Between quotes a backslash is removed only before a double quote, backquote, dollar
            // sign or backslash; before anything else it stays in the argument.
            if (c == '\\' && i + 1 < unescaped.size() &&
                QString("\"`$\\").contains(unescaped[i + 1]))
                current += unescaped[++i];
            else if (c == '"')
                quoted = false;
            else
                current += c;
        } else if (c == ' ') {
            // Several blanks in a row end one argument only and add no empty ones.
            if (inArg)
                args << current;
            current.clear();
            inArg = false;
        } else {
            inArg = true;
            if (c == '"')
                quoted = true;
            else
                current += c;
        }
    }
    // The last argument has no blank after it, so it is added here.
    if (inArg)
        args << current;
    // "%%" is undone last, on finished arguments, so "50%%" comes out as "50%" and splitting never
    // depends on it.
    for (QString& a : args)
        a.replace("%%", "%");
    return args;
}

}  // namespace

class tst_ProjectShortcut : public QObject {
    Q_OBJECT
private:
    QTemporaryDir m_dir;

private slots:
    void execStartsTheProgramWithTheProject_data() {
        QTest::addColumn<QString>("program");
        QTest::addColumn<QString>("project");
        QTest::newRow("plain") << "/usr/bin/quillan"
                               << "Letters";
        QTest::newRow("blanks, quotes and percent") << "/opt/My Programs/quillan"
                                                    << "Brieven \"Jan\" 50% 'oud'";
        QTest::newRow("shell characters") << "/usr/bin/quillan"
                                          << "a$HOME `b` & c; d|e (f) #g ~h <i>";
        // A backslash in the path has to survive both the string escapes and the quoting.
        QTest::newRow("backslash in the program's path") << "/opt/odd\\dir/quillan"
                                                         << "x";
        // The blank directly follows "-p", so without quoting this would split into "-p" and
        // "Register".
        QTest::newRow("leading blank") << "/usr/bin/quillan"
                                       << " Register";
        QTest::newRow("letters beyond ASCII") << "/usr/bin/quillan"
                                              << "Kerkboek Ærø – 1811";
    }
    void execStartsTheProgramWithTheProject() {
        QFETCH(QString, program);
        QFETCH(QString, project);
        ProjectShortcut::Entry e{
            program, project, "Quillan 2.6.0", "Quillan 2.6.0 - Project " + project, {}};
        const ProjectShortcut::Result r = ProjectShortcut::Write(m_dir.path(), e);
        QVERIFY2(r.ok, qPrintable(r.error));
        // The project's name goes into the file name unchanged, with its quotes, blanks and
        // percent sign.
        QCOMPARE(r.fileName, m_dir.filePath("Quillan 2.6.0 - " + project + ".desktop"));
        QFile file(r.fileName);
        QVERIFY(file.open(QIODevice::ReadOnly));
        // Comparing the whole list also catches extra arguments, such as a name that fell apart at
        // a blank.
        QCOMPARE(execArguments(file.readAll()), (QStringList{program, "-p" + project}));
        QVERIFY(file.permissions() & QFileDevice::ExeOwner);

        const QString validator = QStandardPaths::findExecutable("desktop-file-validate");
        // A missing validator fails the test instead of skipping it, so the file format cannot go
        // unchecked unnoticed.
        QVERIFY2(!validator.isEmpty(), "desktop-file-validate is missing (desktop-file-utils)");
        QProcess check;
        check.start(validator, {r.fileName});
        QVERIFY(check.waitForFinished());
        // Both channels are joined because the check below looks at the text as well as the exit
        // code: a message with "error" fails the test even if the code is 0.
        const QString output = check.readAllStandardOutput() + check.readAllStandardError();
        QVERIFY2(check.exitCode() == 0 && !output.contains("error"), qPrintable(output));
    }

    // A real launcher (GLib's, as desktops use it) starts the program of the shortcut with
    // exactly "-p<project>": a stand-in program records the arguments it was given. (GLib
    // looks for the program before it undoes "%%", so only the project's name has a "%".)
    void aDesktopLauncherStartsTheProgramWithTheProject() {
        const QString gio = QStandardPaths::findExecutable("gio");
        QVERIFY2(!gio.isEmpty(), "gio is missing (libglib2.0-bin)");
        // Blanks and quotes in the folder's name make the program's own path need quoting too.
        QDir(m_dir.path()).mkpath("My \"odd\" folder");
        const QString program = m_dir.filePath("My \"odd\" folder/quillan");
        const QString record = m_dir.filePath("arguments.txt");
        QFile script(program);
        QVERIFY(script.open(QIODevice::WriteOnly));
        // The script prints one argument per line to a temporary file and renames it when done.
        // The record therefore appears complete, and the wait below, which looks only for its
        // existence, cannot read half of it.
        script.write("#!/bin/sh\nprintf '%s\\n' \"$@\" > \"$0.tmp\" && mv \"$0.tmp\" '" +
                     record.toUtf8() + "'\n");
        // Closing writes out the buffered text and releases the file; Linux refuses to run a
        // program that is still open for writing.
        script.close();
        script.setPermissions(script.permissions() | QFileDevice::ExeOwner);

        // With "$HOME" in the name, a shell expanding the line anywhere on the way would change
        // the recorded argument.
        const QString project = "Brieven \"Jan\" 50% 'oud' $HOME";
        ProjectShortcut::Entry e{program, project, "Quillan", "Quillan - Project", {}};
        const ProjectShortcut::Result r = ProjectShortcut::Write(m_dir.path(), e);
        QVERIFY2(r.ok, qPrintable(r.error));
        QProcess launcher;
        launcher.start(gio, {"launch", r.fileName});
        QVERIFY(launcher.waitForFinished());
        QVERIFY2(launcher.exitCode() == 0, launcher.readAllStandardError().constData());
        // The launcher may finish before the program it started has written its record, so the
        // file is waited for, up to 10 seconds.
        QTRY_VERIFY_WITH_TIMEOUT(QFile::exists(record), 10000);
        QFile got(record);
        QVERIFY(got.open(QIODevice::ReadOnly));
        // One line means one argument; a name split at its blanks would give several.
        QCOMPARE(QString::fromUtf8(got.readAll()), "-p" + project + "\n");
    }

    void aShortcutThatCannotBeWrittenSaysWhy() {
        ProjectShortcut::Entry e{
            "/usr/bin/quillan", "Letters", "Quillan", "Quillan - Project Letters", {}};
        const auto missing = ProjectShortcut::Write(m_dir.filePath("no such folder"), e);
        QVERIFY(!missing.ok);
        QVERIFY(missing.error.contains("no such folder"));

        QDir(m_dir.path()).mkdir("locked");
        // Reading and entering are allowed but not writing, so the folder is found and only
        // creating the file fails.
        QFile::setPermissions(m_dir.filePath("locked"),
                              QFileDevice::ReadOwner | QFileDevice::ExeOwner);
        const auto locked = ProjectShortcut::Write(m_dir.filePath("locked"), e);
        // Users such as root can write regardless of these permissions. The test cannot provoke
        // the failure for them and is skipped before the checks that need it.
        if (QFileInfo(m_dir.filePath("locked")).isWritable())
            QSKIP("running with rights that ignore folder permissions");
        QVERIFY(!locked.ok);
        QVERIFY(!locked.error.isEmpty());
        QVERIFY(!QFile::exists(locked.fileName));
    }

    void anOlderShortcutIsReplaced() {
        ProjectShortcut::Entry e{"/usr/bin/quillan", "Letters", "Quillan", "old", {}};
        QVERIFY(ProjectShortcut::Write(m_dir.path(), e).ok);
        // The program is not part of the file name, so the second Write() meets the file of the
        // first and has to replace it.
        e.program = "/opt/quillan/quillan";
        const auto r = ProjectShortcut::Write(m_dir.path(), e);
        QFile file(r.fileName);
        QVERIFY(file.open(QIODevice::ReadOnly));
        // value(0) gives an empty string for an empty list, so a missing Exec line fails the
        // comparison instead of stopping the program.
        QCOMPARE(execArguments(file.readAll()).value(0), QString("/opt/quillan/quillan"));
    }
};

// No widgets are used, so a QCoreApplication is enough, and the test runs without a display.
QTEST_GUILESS_MAIN(tst_ProjectShortcut)
#include "tst_ProjectShortcut.moc"
