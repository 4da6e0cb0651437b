// The signal handler that records a crash. Everything the handler needs is prepared by
// Install(): the file names, the fixed header text and an alternate stack, so that a stack
// overflow can still be reported.
#include "CrashHandler.h"

#include "QuilInfoSupplier.h"

#include <fcntl.h>
#include <limits.h>
#include <time.h>
#include <ucontext.h>
#include <unistd.h>
#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <atomic>
#include <csignal>
#include <cstdint>
#include <cstring>

namespace CrashHandler {

namespace {

constexpr int kSignals[] = {SIGSEGV, SIGBUS, SIGFPE, SIGABRT};
// The stack written: enough for the frames that matter, small enough to read back at once.
constexpr std::uintptr_t kMaxStackBytes = 512 * 1024;
constexpr std::size_t kAltStackBytes = 128 * 1024;
constexpr char kStackMagic[8] = {'Q', 'C', 'R', 'S', 'T', 'K', '0', '1'};

char g_reportPath[PATH_MAX];
char g_stackPath[PATH_MAX];
char g_header[4096];
struct sigaction g_previous[4];
bool g_installed = false;
std::atomic<bool> g_crashing{false};
char* g_altStack = nullptr;

// --- async-signal-safe output helpers -------------------------------------------------

std::size_t length(const char* s) {
    std::size_t n = 0;
    while (s[n])
        ++n;
    return n;
}

void put(int fd, const void* data, std::size_t size) {
    const char* p = static_cast<const char*>(data);
    while (size > 0) {
        const ssize_t n = write(fd, p, size);
        if (n <= 0)
            return;
        p += n;
        size -= std::size_t(n);
    }
}

void putText(int fd, const char* s) {
    put(fd, s, length(s));
}

void putDecimal(int fd, long long value) {
    char buffer[24];
    int i = sizeof buffer;
    const bool negative = value < 0;
    unsigned long long v = negative ? 0ULL - static_cast<unsigned long long>(value)
                                    : static_cast<unsigned long long>(value);
    do {
        buffer[--i] = char('0' + v % 10);
        v /= 10;
    } while (v);
    if (negative)
        buffer[--i] = '-';
    put(fd, buffer + i, sizeof buffer - i);
}

void putHex(int fd, std::uint64_t value) {
    char buffer[18] = {'0', 'x'};
    for (int i = 0; i < 16; ++i)
        buffer[2 + i] = "0123456789abcdef"[(value >> (60 - 4 * i)) & 0xf];
    put(fd, buffer, sizeof buffer);
}

const char* signalName(int sig) {
    switch (sig) {
        case SIGSEGV:
            return "SIGSEGV (invalid memory access)";
        case SIGBUS:
            return "SIGBUS (bus error)";
        case SIGFPE:
            return "SIGFPE (arithmetic error)";
        case SIGABRT:
            return "SIGABRT (aborted)";
        default:
            return "unknown signal";
    }
}

void copyFile(int to, const char* path) {
    const int from = open(path, O_RDONLY | O_CLOEXEC);
    if (from < 0)
        return;
    char buffer[4096];
    ssize_t n;
    while ((n = read(from, buffer, sizeof buffer)) > 0)
        put(to, buffer, std::size_t(n));
    close(from);
}

void writeStack(const ucontext_t* uc) {
#if defined(__x86_64__)
    const int fd = open(g_stackPath, O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0600);
    if (fd < 0)
        return;
    const greg_t* g = uc->uc_mcontext.gregs;
    // The registers in the unwinder's (DWARF) numbering: rax, rdx, rcx, rbx, rsi, rdi, rbp,
    // rsp, r8 to r15, and the instruction pointer.
    const std::uint64_t regs[17] = {
        std::uint64_t(g[REG_RAX]), std::uint64_t(g[REG_RDX]), std::uint64_t(g[REG_RCX]),
        std::uint64_t(g[REG_RBX]), std::uint64_t(g[REG_RSI]), std::uint64_t(g[REG_RDI]),
        std::uint64_t(g[REG_RBP]), std::uint64_t(g[REG_RSP]), std::uint64_t(g[REG_R8]),
        std::uint64_t(g[REG_R9]),  std::uint64_t(g[REG_R10]), std::uint64_t(g[REG_R11]),
        std::uint64_t(g[REG_R12]), std::uint64_t(g[REG_R13]), std::uint64_t(g[REG_R14]),
        std::uint64_t(g[REG_R15]), std::uint64_t(g[REG_RIP]),
    };
    put(fd, kStackMagic, sizeof kStackMagic);
    put(fd, regs, sizeof regs);
    const std::uintptr_t start = std::uintptr_t(g[REG_RSP]);
    const std::uint64_t start64 = start;
    put(fd, &start64, sizeof start64);
    // The stack from the stack pointer upwards, a page at a time: write() refuses an
    // unmapped page with an error instead of faulting, which ends the copy at the stack's top.
    const std::uintptr_t page = 4096;
    std::uintptr_t at = start;
    while (at < start + kMaxStackBytes) {
        const std::uintptr_t end = (at / page + 1) * page;
        const ssize_t n = write(fd, reinterpret_cast<const void*>(at), end - at);
        if (n <= 0)
            break;
        at += std::uintptr_t(n);
    }
    close(fd);
#else
    (void)uc;
#endif
}

void handler(int sig, siginfo_t* info, void* context) {
    // A second thread crashing meanwhile waits for the first to end the process.
    if (g_crashing.exchange(true)) {
        for (;;)
            pause();
    }
    const int fd = open(g_reportPath, O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0600);
    if (fd >= 0) {
        putText(fd, "Quillan crash report\n");
        putText(fd, "Signal: ");
        putText(fd, signalName(sig));
        putText(fd, ", number ");
        putDecimal(fd, sig);
        putText(fd, ", code ");
        putDecimal(fd, info ? info->si_code : 0);
        if (info && info->si_code <= 0) {
            // Sent by a process (kill, raise, abort): there is no faulting address.
            putText(fd, "\nSent by process: ");
            putDecimal(fd, info->si_pid);
        } else {
            putText(fd, "\nFault address: ");
            putHex(fd, info ? std::uint64_t(std::uintptr_t(info->si_addr)) : 0);
        }
        putText(fd, "\nProcess ID: ");
        putDecimal(fd, getpid());
        putText(fd, "\nThread ID: ");
        putDecimal(fd, gettid());
        timespec now{};
        clock_gettime(CLOCK_REALTIME, &now);
        putText(fd, "\nTime: ");
        putDecimal(fd, now.tv_sec);
        putText(fd, "\n");
        putText(fd, g_header);
        putText(fd, "Memory map:\n");
        copyFile(fd, "/proc/self/maps");
        close(fd);
    }
    writeStack(static_cast<const ucontext_t*>(context));

    // Die of the same signal, as the program would have without this handler.
    signal(sig, SIG_DFL);
    raise(sig);
}

bool copyPath(char* to, const QString& path) {
    const QByteArray bytes = QFile::encodeName(path);
    if (bytes.size() >= PATH_MAX)
        return false;
    std::memcpy(to, bytes.constData(), bytes.size() + 1);
    return true;
}

}  // namespace

QString ReportPath(const QString& dataFolder) {
    return QDir(dataFolder).filePath(QStringLiteral("crash-report.txt"));
}

QString StackPath(const QString& dataFolder) {
    return QDir(dataFolder).filePath(QStringLiteral("crash-report.stack"));
}

bool Install(const QString& dataFolder) {
    if (g_installed || !copyPath(g_reportPath, ReportPath(dataFolder)) ||
        !copyPath(g_stackPath, StackPath(dataFolder)))
        return false;
    const QByteArray header = QStringLiteral("Program: %1\nVersion: %2\n")
                                  .arg(QCoreApplication::instance()
                                           ? QCoreApplication::applicationFilePath()
                                           : QFile::symLinkTarget(QStringLiteral("/proc/self/exe")),
                                       QuilInfoSupplier::GetProgramVersionText())
                                  .toUtf8()
                                  .left(sizeof g_header - 1);
    std::memcpy(g_header, header.constData(), header.size());
    g_header[header.size()] = 0;

    // A stack overflow leaves no room on the thread's own stack for the handler.
    if (!g_altStack) {
        g_altStack = new char[kAltStackBytes];
        stack_t alt{};
        alt.ss_sp = g_altStack;
        alt.ss_size = kAltStackBytes;
        sigaltstack(&alt, nullptr);
    }

    struct sigaction action {};
    action.sa_sigaction = handler;
    action.sa_flags = SA_SIGINFO | SA_ONSTACK;
    sigemptyset(&action.sa_mask);
    for (int i = 0; i < 4; ++i)
        sigaction(kSignals[i], &action, &g_previous[i]);
    g_installed = true;
    return true;
}

void Uninstall() {
    if (!g_installed)
        return;
    for (int i = 0; i < 4; ++i)
        sigaction(kSignals[i], &g_previous[i], nullptr);
    g_installed = false;
}

}  // namespace CrashHandler
