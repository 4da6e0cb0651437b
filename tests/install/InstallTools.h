// What the installation tests share: running a program and reading what it said.
#pragma once

#include <QProcess>
#include <QProcessEnvironment>
#include <QStandardPaths>
#include <QString>
#include <QStringList>

struct RunResult {
    bool started = false;
    int exitCode = -1;
    QString output;  // standard output and error together
};

// Runs `program` with `args` (an argument list, no shell) and waits for it to end.
inline RunResult Run(
    const QString& program, const QStringList& args,
    const QProcessEnvironment& environment = QProcessEnvironment::systemEnvironment(),
    int timeoutMs = 600000) {
    QProcess process;
    process.setProcessEnvironment(environment);
    process.setProcessChannelMode(QProcess::MergedChannels);
    process.start(program, args);
    RunResult result;
    result.started = process.waitForStarted();
    if (!result.started)
        return result;
    process.waitForFinished(timeoutMs);
    result.exitCode = process.exitStatus() == QProcess::NormalExit ? process.exitCode() : -1;
    result.output = QString::fromLocal8Bit(process.readAll());
    return result;
}

// Whether `tool` is on PATH.
inline bool HaveTool(const QString& tool) {
    return !QStandardPaths::findExecutable(tool).isEmpty();
}
