// Exceptions that reach the top of the program: where they were thrown, and how those of
// worker threads get to the user-interface thread.
//
// Every throw in the process passes a hook that notes the thrower's stack (kept per thread,
// the last few throws), so that a report made where the exception is caught can still say
// where it came from. Install() must be called once, early, from the main thread.
#pragma once

#include <QString>
#include <cstdint>
#include <functional>
#include <vector>

class QThread;

struct CaughtException {
    QString className;         // the exception's type, demangled
    QString message;           // what() of a standard exception; empty for other objects
    bool isException = false;  // derived from std::exception
    // Return addresses where it was thrown, innermost first; empty when not recorded.
    std::vector<std::uintptr_t> stack;
    // The throw site (the first return address), 0 when unknown.
    std::uintptr_t address = 0;
    long threadId = 0;  // kernel id of the thread that threw
    QString threadName;
    bool fromWorkerThread = false;
};

namespace ExceptionTracking {

void Install();

// In a catch block: the exception being handled.
CaughtException DescribeCurrentException();

// Runs `work` on the calling worker thread; an exception escaping it is described and
// handed to the worker-exception sink on the main thread. False when one escaped.
bool RunTracked(const std::function<void()>& work, const QString& threadName);
// A thread (not started) whose work runs tracked.
QThread* CreateTrackedThread(std::function<void()> work, const QString& threadName);

// Where exceptions of tracked threads are delivered, on the main thread. The application
// sets it once; without one they are written to the log.
void SetWorkerExceptionSink(std::function<void(const CaughtException&)> sink);

long CurrentThreadId();
long MainThreadId();

}  // namespace ExceptionTracking
