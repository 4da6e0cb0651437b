// A crash report left by an earlier run (CrashHandler): found at the next start, its stack
// unwound and named from the saved registers, stack bytes and memory map, and then set
// aside so that it is offered once.
#pragma once

#include <QString>
#include <optional>

struct CrashReport {
    // One line for the dialog: which signal ended the earlier run.
    QString message;
    // The full report: the header, the named stack, the modules that were loaded.
    QString details;
};

namespace CrashReportFile {

bool Exists(const QString& dataFolder);
// Reads and unwinds the report; nullopt when there is none or it cannot be read at all.
std::optional<CrashReport> Load(const QString& dataFolder);
// Renames the files to crash-report.old.txt and .old.stack (replacing older ones).
void SetAside(const QString& dataFolder);

}  // namespace CrashReportFile
