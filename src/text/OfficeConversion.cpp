// Running soffice --convert-to; see the header.
#include "OfficeConversion.h"

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QUrl>

namespace {

// Runs an external converter on bytes held in memory and returns its output bytes, or a status
// with a translated message. Run writes the input into a fresh temporary folder, takes the command
// line from Arguments, polls the process until it ends, is cancelled or runs out of time, then
// reads the expected output file. Input, output and user profile share that folder, which goes
// away when Run returns. Run uses the program path in the job and does not call FindSoffice
// itself.
QString tr(const char* text) {
    return QCoreApplication::translate("OfficeConversion", text);
}

TOfficeConversionResult failed(const QString& error) {
    return {TOfficeConversionResult::Failed, {}, error};
}

}  // namespace

QString OfficeConversion::FindSoffice() {
    // An empty result is remembered too, so a suite installed while the program runs is found only
    // after a restart.
    static const QString found = QStandardPaths::findExecutable(QStringLiteral("soffice"));
    return found;
}

QStringList OfficeConversion::Arguments(const TOfficeConversionJob& job, const QString& input,
                                        const QString& outDir, const QString& profileDir) {
    QStringList args;
    args << QStringLiteral("-env:UserInstallation=") +
                QUrl::fromLocalFile(profileDir).toString(QUrl::FullyEncoded)
         << QStringLiteral("--headless") << QStringLiteral("--invisible")
         << QStringLiteral("--norestore") << QStringLiteral("--nologo")
         << QStringLiteral("--nodefault") << QStringLiteral("--nolockcheck");
    if (!job.InputFilter.isEmpty())
        args << QStringLiteral("--infilter=") + job.InputFilter;
    // Extension and filter form a single argument, such as "docx:MS Word 2007 XML". It goes to the
    // process as one list element, so the blanks need no quoting.
    QString target = job.OutputExtension;
    if (!job.OutputFilter.isEmpty())
        target += QLatin1Char(':') + job.OutputFilter;
    args << QStringLiteral("--convert-to") << target << QStringLiteral("--outdir") << outDir
         << input;
    return args;
}

TOfficeConversionResult OfficeConversion::Run(const TOfficeConversionJob& job,
                                              const std::atomic<bool>* cancel) {
    if (job.Soffice.isEmpty())
        return failed(tr("No office suite (LibreOffice) was found to convert the file."));
    QTemporaryDir work(QDir::tempPath() + QStringLiteral("/quillan-convert-XXXXXX"));
    if (!work.isValid())
        return failed(tr("No temporary folder could be made: %1").arg(work.errorString()));
    // The base name "text" matters: the suite keeps it for the output, and the result is looked
    // for below as "text." plus the output extension.
    const QString input = work.filePath(QStringLiteral("text.") + job.InputExtension);
    const QString outDir = work.filePath(QStringLiteral("out"));
    const QString profile = work.filePath(QStringLiteral("profile"));
    {
        // The inner scope closes the file, which flushes its buffer, before the suite opens it. A
        // short write counts as a failure.
        QFile in(input);
        if (!in.open(QIODevice::WriteOnly) || in.write(job.Input) != job.Input.size())
            return failed(
                tr("The file for the conversion could not be written: %1").arg(in.errorString()));
    }
    QDir().mkpath(outDir);

    QProcess process;
    // Error output joins standard output, so the one readAll below collects both for the message.
    process.setProcessChannelMode(QProcess::MergedChannels);
    process.setWorkingDirectory(work.path());
    process.start(job.Soffice, Arguments(job, input, outDir, profile));
    if (!process.waitForStarted(30000))
        return failed(tr("LibreOffice could not be started: %1").arg(process.errorString()));

    QElapsedTimer clock;
    clock.start();
    // Each wait lasts at most 100 ms, so the cancel flag and the time limit are checked about ten
    // times a second.
    while (!process.waitForFinished(100)) {
        // waitForFinished also returns false for a process that is no longer running; without this
        // exit the loop would go on until the time limit.
        if (process.state() == QProcess::NotRunning)
            break;
        const bool cancelled = cancel && cancel->load();
        if (cancelled || clock.elapsed() > job.TimeLimitMs) {
            process.kill();
            // kill does not wait for the process to end. This gives it up to ten seconds to go
            // before the process object and then the folder are destroyed.
            process.waitForFinished(10000);
            if (cancelled)
                return {
                    TOfficeConversionResult::Cancelled, {}, tr("The conversion was cancelled.")};
            return {TOfficeConversionResult::TimedOut,
                    {},
                    tr("LibreOffice did not finish the conversion within %1 seconds.")
                        .arg(job.TimeLimitMs / 1000)};
        }
    }
    const QString log = QString::fromLocal8Bit(process.readAll()).trimmed();
    QFile out(outDir + QStringLiteral("/text.") + job.OutputExtension);
    // A zero exit code is not enough for success: the expected output file must also open.
    if (process.exitStatus() != QProcess::NormalExit || process.exitCode() != 0 ||
        !out.open(QIODevice::ReadOnly)) {
        QString error = tr("LibreOffice could not convert the file.");
        if (!log.isEmpty())
            error += QLatin1Char('\n') + log;
        return failed(error);
    }
    TOfficeConversionResult result{TOfficeConversionResult::Converted, out.readAll(), {}};
    if (result.Output.isEmpty())
        return failed(tr("LibreOffice gave an empty result."));
    return result;
}
