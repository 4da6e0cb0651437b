// A program that installs the crash handler and then dies the way its first argument says,
// for the crash report's tests: crash_helper <data folder> segv|abort|fpe|overflow
#include "CrashHandler.h"

#include <QCoreApplication>
#include <QString>
#include <cstdlib>

namespace {

volatile int* volatile nowhere = nullptr;
volatile int divisor = 0;

[[gnu::noinline]] void writeThroughNullPointer() {
    *nowhere = 42;
}

[[gnu::noinline]] void divideByZero() {
    volatile int n = 7 / divisor;
    (void)n;
}

[[gnu::noinline]] int recurseForever(int depth) {
    if (divisor == 12345)
        return 0;
    volatile char page[4096];
    page[0] = char(depth);
    return recurseForever(depth + 1) + page[0];
}

}  // namespace

int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    if (argc < 3 || !CrashHandler::Install(QString::fromLocal8Bit(argv[1])))
        return 2;
    const QByteArray how = argv[2];
    if (how == "segv")
        writeThroughNullPointer();
    else if (how == "abort")
        std::abort();
    else if (how == "fpe")
        divideByZero();
    else if (how == "overflow")
        return recurseForever(0);
    return 0;
}
