// The throw hook and the hand-over of worker-thread exceptions.
//
// The hook replaces the C++ runtime's __cxa_throw for the whole process (the program's
// definition comes before the runtime library's) and forwards to the runtime's own after
// noting the stack. It lives in this file together with Install(), so that linking a call
// to Install() is what brings it into a program.
#include "ExceptionTracking.h"

#include "StackTrace.h"

#include <dlfcn.h>
#include <execinfo.h>
#include <unistd.h>
#include <QCoreApplication>
#include <QThread>
#include <QtDebug>
#include <exception>
#include <typeinfo>

namespace {

constexpr int kMaxFrames = 64;
constexpr int kRecords = 4;

struct ThrowRecord {
    const void* object = nullptr;
    int count = 0;
    void* frames[kMaxFrames];
};

thread_local ThrowRecord t_records[kRecords];
thread_local int t_next = 0;
thread_local bool t_recording = false;

std::function<void(const CaughtException&)>& sink() {
    static std::function<void(const CaughtException&)> s;
    return s;
}

void recordThrow(void* object) {
    if (t_recording)
        return;
    t_recording = true;
    ThrowRecord& r = t_records[t_next];
    t_next = (t_next + 1) % kRecords;
    r.object = object;
    r.count = backtrace(r.frames, kMaxFrames);
    t_recording = false;
}

const ThrowRecord* findRecord(const void* object) {
    const ThrowRecord* newest = nullptr;
    for (int i = 1; i <= kRecords; ++i) {
        const ThrowRecord& r = t_records[(t_next - i + kRecords) % kRecords];
        if (r.count == 0)
            continue;
        if (!newest)
            newest = &r;
        if (object && r.object == object)
            return &r;
    }
    // An object thrown without the hook (or no address to match): the latest throw of
    // this thread is the best guess only when nothing says otherwise.
    return object ? nullptr : newest;
}

}  // namespace

// The type is a std::type_info*; the compiler's own declaration spells it void*.
extern "C" void __cxa_throw(void* object, void* type, void (*destructor)(void*)) {
    using Throw = void (*)(void*, void*, void (*)(void*));
    static const Throw runtimeThrow = reinterpret_cast<Throw>(dlsym(RTLD_NEXT, "__cxa_throw"));
    recordThrow(object);
    if (!runtimeThrow)
        std::abort();
    runtimeThrow(object, type, destructor);
    std::abort();
}

namespace ExceptionTracking {

void Install() {
    // The first stack walk loads the unwinder; do it now rather than in the first throw.
    void* frames[4];
    backtrace(frames, 4);
}

long CurrentThreadId() {
    return long(gettid());
}

long MainThreadId() {
    return long(getpid());
}

CaughtException DescribeCurrentException() {
    CaughtException info;
    const void* object = nullptr;
    try {
        throw;
    } catch (const std::exception& e) {
        info.isException = true;
        info.className = Demangle(typeid(e).name());
        info.message = QString::fromUtf8(e.what());
        object = dynamic_cast<const void*>(&e);
    } catch (...) {
        info.className = CurrentExceptionTypeName();
    }
    if (const ThrowRecord* r = findRecord(object)) {
        // Frame 0 is the hook itself; frame 1 returns into the code that threw.
        for (int i = 1; i < r->count; ++i)
            info.stack.push_back(reinterpret_cast<std::uintptr_t>(r->frames[i]));
        if (!info.stack.empty())
            info.address = info.stack.front();
    }
    info.threadId = CurrentThreadId();
    if (QThread* thread = QThread::currentThread())
        info.threadName = thread->objectName();
    return info;
}

bool RunTracked(const std::function<void()>& work, const QString& threadName) {
    try {
        work();
        return true;
    } catch (...) {
        CaughtException info = DescribeCurrentException();
        info.fromWorkerThread = true;
        info.threadName = threadName;
        QCoreApplication* app = QCoreApplication::instance();
        if (!app) {
            qWarning("Exception in thread %s: %s", qPrintable(threadName),
                     qPrintable(info.message));
            return false;
        }
        QMetaObject::invokeMethod(
            app,
            [info] {
                if (sink())
                    sink()(info);
                else
                    qWarning("Exception in thread %s: %s", qPrintable(info.threadName),
                             qPrintable(info.message));
            },
            Qt::QueuedConnection);
        return false;
    }
}

QThread* CreateTrackedThread(std::function<void()> work, const QString& threadName) {
    QThread* thread =
        QThread::create([work = std::move(work), threadName] { RunTracked(work, threadName); });
    thread->setObjectName(threadName);
    return thread;
}

void SetWorkerExceptionSink(std::function<void(const CaughtException&)> s) {
    sink() = std::move(s);
}

}  // namespace ExceptionTracking
