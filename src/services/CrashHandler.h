// The last words of a program that crashes by a signal (SIGSEGV, SIGBUS, SIGFPE, SIGABRT):
// what happened, the registers and the raw stack of the thread that crashed, and the
// process's memory map, written to the data folder with async-signal-safe calls only
// (open, read, write, close, clock_gettime, getpid, signal, raise, pause, and the gettid
// system call). Nothing is named or formatted with the C library there; the next start
// reads the files and unwinds and names the stack (CrashReportFile).
#pragma once

#include <QString>

namespace CrashHandler {

// Sets the handlers. `dataFolder` must exist; the report goes to
// `dataFolder`/crash-report.txt and its stack to crash-report.stack.
bool Install(const QString& dataFolder);
// Puts back the handlers that were there before.
void Uninstall();

QString ReportPath(const QString& dataFolder);
QString StackPath(const QString& dataFolder);

}  // namespace CrashHandler
