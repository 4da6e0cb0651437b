// Reading a crash report: the stack is unwound by libdw from the registers and the raw
// stack the signal handler saved, with the modules placed where the memory map had them.
#include "CrashReportFile.h"

#include "CrashHandler.h"
#include "ExceptionReport.h"
#include "QuilInfoSupplier.h"
#include "StackTrace.h"

#include <elfutils/libdwfl.h>
#include <QCoreApplication>
#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QSet>
#include <cstring>

namespace CrashReportFile {

namespace {

// The same eight bytes are defined in CrashHandler.cpp and open the stack file. Change both
// together, or readStack() refuses what the handler writes.
constexpr char kStackMagic[8] = {'Q', 'C', 'R', 'S', 'T', 'K', '0', '1'};

// Holds the parsed stack file and also serves as the state behind the libdwfl callbacks. The
// registers keep the handler's order, so regs[16] is the instruction pointer, and `start` is the
// address that bytes[0] had in the crashed process.
struct SavedStack {
    Dwarf_Word regs[17] = {};
    std::uint64_t start = 0;
    QByteArray bytes;
    pid_t tid = 0;
    bool threadGiven = false;
};

// The layout is 8 bytes of magic, 17 registers of 8 bytes and the 8-byte start address, so the
// stack bytes begin at offset 152. A shorter file gives nullopt, while one of exactly 152 bytes is
// accepted with an empty stack.
std::optional<SavedStack> readStack(const QString& path) {
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly))
        return std::nullopt;
    const QByteArray data = f.readAll();
    constexpr qsizetype head = sizeof kStackMagic + 17 * 8 + 8;
    if (data.size() < head || std::memcmp(data.constData(), kStackMagic, sizeof kStackMagic) != 0)
        return std::nullopt;
    SavedStack s;
    std::memcpy(s.regs, data.constData() + sizeof kStackMagic, sizeof s.regs);
    std::memcpy(&s.start, data.constData() + sizeof kStackMagic + sizeof s.regs, 8);
    s.bytes = data.mid(head);
    return s;
}

// The unwinder asks for one thread, its registers and the stack words it needs.
pid_t nextThread(Dwfl*, void* arg, void** threadArg) {
    auto* s = static_cast<SavedStack*>(arg);
    // libdwfl keeps asking until it gets 0, so the flag ends the list after one thread. It is not
    // reset, which makes a SavedStack good for a single walk.
    if (s->threadGiven)
        return 0;
    s->threadGiven = true;
    *threadArg = s;
    return s->tid;
}

bool memoryRead(Dwfl*, Dwarf_Addr addr, Dwarf_Word* result, void* arg) {
    auto* s = static_cast<SavedStack*>(arg);
    // The whole word must lie inside the saved bytes. With start 0x7000 and 16 bytes saved, 0x7008
    // can be read but 0x7009 cannot; false tells the unwinder that the memory is not available.
    if (addr < s->start || addr + sizeof(Dwarf_Word) > s->start + std::uint64_t(s->bytes.size()))
        return false;
    std::memcpy(result, s->bytes.constData() + (addr - s->start), sizeof(Dwarf_Word));
    return true;
}

// `arg` is what nextThread() stored in *threadArg, not the argument given to dwfl_attach_state(),
// though both point to the same SavedStack here.
bool setInitialRegisters(Dwfl_Thread* thread, void* arg) {
    auto* s = static_cast<SavedStack*>(arg);
    return dwfl_thread_state_registers(thread, 0, 17, s->regs);
}

// Two parallel lists with one entry per frame. `activation` is true where the pc is the exact
// place of execution and false where it is a return address.
struct Unwound {
    std::vector<std::uintptr_t> pcs;
    std::vector<bool> activation;
};

int collectFrame(Dwfl_Frame* frame, void* arg) {
    auto* out = static_cast<Unwound*>(arg);
    Dwarf_Addr pc = 0;
    bool activation = false;
    if (!dwfl_frame_pc(frame, &pc, &activation))
        return DWARF_CB_ABORT;
    out->pcs.push_back(std::uintptr_t(pc));
    out->activation.push_back(activation);
    // The 256th frame is still stored before the walk stops, which bounds a damaged stack that
    // would unwind in circles. Aborting does not lose the frames collected so far.
    return out->pcs.size() < 256 ? DWARF_CB_OK : DWARF_CB_ABORT;
}

// Where each program file was mapped: the start of its mapping at file offset 0, for the
// files with code in them (not data files, shared memory or deleted files).
std::vector<ModuleMapping> modulesFromMap(const QStringList& mapLines) {
    struct Mapping {
        QString path;
        std::uintptr_t start;
        bool executable;
        bool atFileStart;
    };
    std::vector<Mapping> mappings;
    QSet<QString> withCode;
    for (const QString& line : mapLines) {
        // start-end perms offset dev inode path
        const QStringList parts = line.simplified().split(QLatin1Char(' '));
        // Taken from the raw line because a path may contain spaces, which would spread it over
        // several entries of `parts`. Skipping empty sections passes over the padding before the
        // path.
        const QString path = line.section(QLatin1Char(' '), 5, -1, QString::SectionSkipEmpty);
        if (parts.size() < 6 || !path.startsWith(QLatin1Char('/')) ||
            path.endsWith(QLatin1String(" (deleted)")))
            continue;
        const Mapping m{
            path, std::uintptr_t(parts[0].section(QLatin1Char('-'), 0, 0).toULongLong(nullptr, 16)),
            parts[1].contains(QLatin1Char('x')), parts[2].toULongLong(nullptr, 16) == 0};
        // Code is noted per path, not per mapping: the mapping at offset 0 is often read-only,
        // with the executable one following at, say, offset 0x1000. That is why the modules are
        // chosen in a second pass, once the whole map is known.
        if (m.executable)
            withCode.insert(m.path);
        mappings.push_back(m);
    }
    std::vector<ModuleMapping> modules;
    QSet<QString> seen;
    for (const Mapping& m : mappings) {
        // The first mapping at offset 0 gives the module its address; later ones of the same file
        // are ignored, so a path is listed once.
        if (m.atFileStart && withCode.contains(m.path) && !seen.contains(m.path)) {
            seen.insert(m.path);
            modules.push_back({m.path, m.start});
        }
    }
    return modules;
}

// Gives the formatted trace, or a one-line note when the stack file cannot be used, so the caller
// can still show the rest of the report.
QStringList unwind(const QString& stackPath, const std::vector<ModuleMapping>& modules, pid_t pid,
                   pid_t tid) {
    std::optional<SavedStack> saved = readStack(stackPath);
    if (!saved)
        return {QStringLiteral("(the stack was not saved)")};
    saved->tid = tid;
    StackSymbolizer symbols(modules);
    // Static because libdwfl keeps the pointer rather than a copy. With no callback for fetching a
    // thread by its ID, it looks for `tid` through nextThread(), which must therefore return that
    // same ID.
    static const Dwfl_Thread_Callbacks callbacks = {nextThread,          nullptr, memoryRead,
                                                    setInitialRegisters, nullptr, nullptr};
    Unwound frames;
    if (symbols.Handle() &&
        dwfl_attach_state(symbols.Handle(), nullptr, pid, &callbacks, &*saved)) {
        // The result is ignored on purpose: a walk that breaks off still leaves its frames in
        // `frames`. A `tid` of 0, from a report without a thread ID, reads as the end of the
        // thread list and leads to the fallback below.
        dwfl_getthread_frames(symbols.Handle(), tid, collectFrame, &frames);
    }
    if (frames.pcs.empty()) {
        // Not even the first frame: name at least where it stopped.
        frames.pcs.push_back(std::uintptr_t(saved->regs[16]));
        // The saved register is the exact place of the crash, so it must not be treated as a
        // return address.
        frames.activation.push_back(true);
    }
    std::vector<StackFrame> named;
    for (size_t i = 0; i < frames.pcs.size(); ++i) {
        // The second argument is true for return addresses, which point just after the call rather
        // than into it. One pc can give several named frames.
        for (StackFrame& f : symbols.Symbolize(frames.pcs[i], !frames.activation[i]))
            named.push_back(std::move(f));
    }
    return FormatTrace(named);
}

}  // namespace

// Looks for the text report alone. Load() can still return nullopt afterwards, for example when
// the file is empty.
bool Exists(const QString& dataFolder) {
    return QFile::exists(CrashHandler::ReportPath(dataFolder));
}

// The text before "Memory map:" supplies the fields and the top of the details, and the lines
// after it supply the modules. Without that marker the whole file counts as header and the module
// list is empty.
std::optional<CrashReport> Load(const QString& dataFolder) {
    QFile f(CrashHandler::ReportPath(dataFolder));
    if (!f.open(QIODevice::ReadOnly))
        return std::nullopt;
    const QStringList lines = QString::fromUtf8(f.readAll()).split(QLatin1Char('\n'));
    const qsizetype mapAt = lines.indexOf(QStringLiteral("Memory map:"));
    const QStringList header = lines.mid(0, mapAt < 0 ? lines.size() : mapAt);
    const QStringList map = mapAt < 0 ? QStringList() : lines.mid(mapAt + 1);

    auto field = [&header](const QString& name) {
        for (const QString& line : header) {
            if (line.startsWith(name + QStringLiteral(": ")))
                return line.mid(name.size() + 2);
        }
        return QString();
    };
    // "SIGSEGV (invalid memory access), number 11, code 1" is cut at the first comma, leaving
    // "SIGSEGV (invalid memory access)". A report without this field is taken as unreadable.
    const QString signal = field(QStringLiteral("Signal")).section(QLatin1Char(','), 0, 0);
    if (signal.isEmpty())
        return std::nullopt;

    CrashReport report;
    report.message = QCoreApplication::translate(
                         "CrashReportFile", "Quillan ended unexpectedly the last time it ran: %1.")
                         .arg(signal);

    QStringList details;
    for (const QString& line : header) {
        // The handler wrote plain seconds since the epoch; they become a readable local time here.
        // Other header lines are copied as they are, without the empty ones.
        if (line.startsWith(QLatin1String("Time: "))) {
            const QDateTime when = QDateTime::fromSecsSinceEpoch(line.mid(6).toLongLong());
            details << QStringLiteral("Time: %1").arg(when.toString(Qt::ISODate));
        } else if (!line.isEmpty()) {
            details << line;
        }
    }
    details << ExceptionReport::Separator();
    // Built once, so that the addresses used for unwinding and those listed below agree.
    const std::vector<ModuleMapping> modules = modulesFromMap(map);
    details << QStringLiteral("Crash stack");
    details << unwind(CrashHandler::StackPath(dataFolder), modules,
                      pid_t(field(QStringLiteral("Process ID")).toInt()),
                      pid_t(field(QStringLiteral("Thread ID")).toInt()));
    details << ExceptionReport::Separator();
    details << QString();
    QuilInfoSupplier::AddSectionTitle(details, QStringLiteral("Loaded Modules info"));
    details << QStringLiteral("List of loaded modules:");
    for (const ModuleMapping& m : modules)
        details
            << QStringLiteral("[%1] %2").arg(quint64(m.bias), 8, 16, QLatin1Char('0')).arg(m.path);
    details << ExceptionReport::Separator();
    report.details = details.join(QLatin1Char('\n'));
    return report;
}

// Call it after Load(), which reads the files under their first names.
void SetAside(const QString& dataFolder) {
    const auto move = [](const QString& from, const QString& to) {
        // QFile::rename() does not overwrite, so the older file has to go first. If renaming fails
        // the new file is deleted instead, since leaving it would offer the same report at the
        // next start.
        QFile::remove(to);
        if (QFile::exists(from) && !QFile::rename(from, to))
            QFile::remove(from);
    };
    const QDir folder(dataFolder);
    move(CrashHandler::ReportPath(dataFolder),
         folder.filePath(QStringLiteral("crash-report.old.txt")));
    move(CrashHandler::StackPath(dataFolder),
         folder.filePath(QStringLiteral("crash-report.old.stack")));
}

}  // namespace CrashReportFile
