// Stack capture with the unwinder of the C runtime, names through libdw.
#include "StackTrace.h"

#include "LoadedModules.h"

#include <cxxabi.h>
#include <dwarf.h>
#include <elfutils/libdw.h>
#include <elfutils/libdwfl.h>
#include <execinfo.h>
#include <QFile>
#include <QFileInfo>
#include <cstdlib>

namespace {

// Records return addresses and later turns them into readable frames. CaptureStack() only collects
// numbers; the naming is left to StackSymbolizer, which opens a libdwfl session, reports the
// modules with their load bias and closes the session in its destructor. Symbolize() makes one or
// more frames of an address, SymbolizeTrace() does so for a whole trace, and FormatTrace() writes
// the text. Without a session, or outside the reported modules, a frame carries its address alone.
char* debuginfoPath = nullptr;

const Dwfl_Callbacks& callbacks() {
    // Static because a session keeps using the callbacks through the pointer given to
    // dwfl_begin(), so they must outlive it.
    static const Dwfl_Callbacks cb = {
        dwfl_build_id_find_elf,
        dwfl_standard_find_debuginfo,
        dwfl_offline_section_address,
        &debuginfoPath,
    };
    return cb;
}

QString dieName(Dwarf_Die* die) {
    Dwarf_Attribute attr;
    // The linkage name is preferred because it demangles to the full signature, while the plain
    // name lacks the parameters. libdw's form readers take a null attribute and fail quietly, so
    // the calls can be nested.
    const char* linkage = dwarf_formstring(dwarf_attr_integrate(die, DW_AT_linkage_name, &attr));
    if (!linkage)
        linkage = dwarf_formstring(dwarf_attr_integrate(die, DW_AT_MIPS_linkage_name, &attr));
    if (linkage)
        return Demangle(linkage);
    const char* name = dwarf_diename(die);
    if (!name) {
        // An inlined instance names its function through its abstract origin.
        Dwarf_Die origin;
        if (dwarf_formref_die(dwarf_attr_integrate(die, DW_AT_abstract_origin, &attr), &origin))
            name = dwarf_diename(&origin);
    }
    return name ? QString::fromUtf8(name) : QString();
}

QString callFile(Dwarf_Die* cu, Dwarf_Die* inlined, int* line) {
    Dwarf_Attribute attr;
    Dwarf_Word fileIndex = 0, lineNo = 0;
    *line = 0;
    // dwarf_formudata() returns 0 on success; otherwise the line stays 0.
    if (dwarf_formudata(dwarf_attr(inlined, DW_AT_call_line, &attr), &lineNo) == 0)
        *line = int(lineNo);
    Dwarf_Files* files = nullptr;
    size_t count = 0;
    // The file is stored as an index into the file table of the compilation unit, which is why cu
    // is needed; the index is checked against the table's size before use.
    if (dwarf_formudata(dwarf_attr(inlined, DW_AT_call_file, &attr), &fileIndex) != 0 ||
        dwarf_getsrcfiles(cu, &files, &count) != 0 || fileIndex >= count)
        return {};
    const char* name = dwarf_filesrc(files, fileIndex, nullptr, nullptr);
    return name ? QFileInfo(QString::fromUtf8(name)).fileName() : QString();
}

}  // namespace

QString Demangle(const char* name) {
    if (!name)
        return {};
    int status = 0;
    char* readable = abi::__cxa_demangle(name, nullptr, nullptr, &status);
    // A name that is not mangled, such as "main", fails to demangle and is kept as it is, while
    // "_Z3foov" becomes "foo()". The result is copied before the buffer, which __cxa_demangle
    // allocates with malloc, is freed.
    QString result = QString::fromUtf8(status == 0 && readable ? readable : name);
    std::free(readable);
    return result;
}

QString CurrentExceptionTypeName() {
    // The type is null when no exception is being handled, hence "unknown".
    const std::type_info* type = abi::__cxa_current_exception_type();
    return type ? Demangle(type->name()) : QStringLiteral("unknown");
}

std::vector<std::uintptr_t> CaptureStack(int skip) {
    void* buffer[128];
    // The 128 entries include this function and the skipped ones; of a deeper stack the outermost
    // frames are lost.
    const int n = backtrace(buffer, 128);
    std::vector<std::uintptr_t> trace;
    // Frame 0 is this function.
    for (int i = 1 + skip; i < n; ++i)
        trace.push_back(reinterpret_cast<std::uintptr_t>(buffer[i]));
    return trace;
}

StackSymbolizer::StackSymbolizer() {
    std::vector<ModuleMapping> modules;
    for (const LoadedModule& m : LoadedModules()) {
        // The vDSO has no file that could be opened for symbols.
        if (!m.path.isEmpty())
            modules.push_back({m.path, m.bias});
    }
    reportModules(modules);
}

StackSymbolizer::StackSymbolizer(const std::vector<ModuleMapping>& modules) {
    reportModules(modules);
}

StackSymbolizer::~StackSymbolizer() {
    if (m_dwfl)
        dwfl_end(m_dwfl);
}

void StackSymbolizer::reportModules(const std::vector<ModuleMapping>& modules) {
    m_dwfl = dwfl_begin(&callbacks());
    if (!m_dwfl)
        return;
    // Modules are reported between begin and end; addresses can be looked up only after
    // dwfl_report_end().
    dwfl_report_begin(m_dwfl);
    for (const ModuleMapping& m : modules) {
        const QByteArray path = QFile::encodeName(m.path);
        const QByteArray name = QFile::encodeName(QFileInfo(m.path).fileName());
        // A file that is gone or unreadable leaves its frames unnamed; the others stay.
        dwfl_report_elf(m_dwfl, name.constData(), path.constData(), -1, m.bias, false);
    }
    dwfl_report_end(m_dwfl, nullptr, nullptr);
}

std::vector<StackFrame> StackSymbolizer::Symbolize(std::uintptr_t pc, bool isReturnAddress) const {
    StackFrame frame;
    frame.address = pc;
    Dwfl_Module* module = m_dwfl ? dwfl_addrmodule(m_dwfl, pc) : nullptr;
    if (!module)
        return {frame};
    // A return address points behind the call, which may already be the next line or even the next
    // function. One byte less lies inside the call: 0x401005 is looked up as 0x401004, while the
    // frame still shows 0x401005.
    const Dwarf_Addr lookup = isReturnAddress && pc > 0 ? pc - 1 : pc;
    const char* moduleName =
        dwfl_module_info(module, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr);
    frame.module = QString::fromUtf8(moduleName ? moduleName : "");

    GElf_Off offset = 0;
    GElf_Sym symbol;
    frame.function =
        Demangle(dwfl_module_addrinfo(module, lookup, &offset, &symbol, nullptr, nullptr, nullptr));
    if (Dwfl_Line* line = dwfl_module_getsrc(module, lookup)) {
        int lineNo = 0;
        if (const char* file = dwfl_lineinfo(line, nullptr, &lineNo, nullptr, nullptr, nullptr)) {
            frame.file = QFileInfo(QString::fromUtf8(file)).fileName();
            frame.line = lineNo;
        }
    }

    // Inlined functions: the innermost scope is where the code is; each inlined scope was
    // called from the scope around it, at its call file and line.
    Dwarf_Addr bias = 0;
    Dwarf_Die* cu = dwfl_module_addrdie(module, lookup, &bias);
    Dwarf_Die* scopes = nullptr;
    // The debugging information uses the file's own addresses, so the bias is taken off first. A
    // count of 0 or below skips the loop.
    const int count = cu ? dwarf_getscopes(cu, lookup - bias, &scopes) : 0;
    std::vector<StackFrame> frames;
    StackFrame current = frame;
    bool sawFunction = false;
    // Scopes run from the innermost outwards. If g() at g.h:5 was inlined into f() at f.cpp:20,
    // the first round stores g with g.h:5 and sets the current place to f.cpp:20; the second meets
    // f itself and stops, and f is stored after the loop.
    for (int i = 0; i < count; ++i) {
        const int tag = dwarf_tag(&scopes[i]);
        if (tag != DW_TAG_inlined_subroutine && tag != DW_TAG_subprogram)
            continue;
        // The symbol table names the function the code is in with its full signature; the
        // debugging information is needed for the functions inlined into it.
        const QString name = dieName(&scopes[i]);
        // An inlined scope must replace the name, since the symbol table knows only the function
        // around it; for that function itself the symbol's name wins.
        if (!name.isEmpty() && (tag == DW_TAG_inlined_subroutine || current.function.isEmpty()))
            current.function = name;
        sawFunction = true;
        if (tag == DW_TAG_subprogram)
            break;
        current.inlined = true;
        frames.push_back(current);
        // The caller's frame continues at the call site of this inlined instance.
        current = frame;
        current.file = callFile(cu, &scopes[i], &current.line);
    }
    // dwarf_getscopes() allocates the array and leaves it to the caller; it is still null when
    // there was no unit.
    free(scopes);
    if (!sawFunction)
        return {frame};
    // The outermost function keeps the symbol table's name when the scope had none.
    if (current.function.isEmpty())
        current.function = frame.function;
    frames.push_back(current);
    return frames;
}

std::vector<StackFrame> StackSymbolizer::SymbolizeTrace(const std::vector<std::uintptr_t>& trace,
                                                        bool firstIsReturnAddress) const {
    std::vector<StackFrame> frames;
    for (size_t i = 0; i < trace.size(); ++i) {
        // Only the first address can be the exact place of an instruction; those after it are
        // return addresses.
        for (StackFrame& f : Symbolize(trace[i], i > 0 || firstIsReturnAddress))
            frames.push_back(std::move(f));
    }
    return frames;
}

QString FormatFrame(const StackFrame& f) {
    QString line = QStringLiteral("[%1] ").arg(quint64(f.address), 16, 16, QLatin1Char('0'));
    // An inlined frame shares its address with the real function listed after it, so blanks of the
    // same width (19) stand in for the address and keep the columns aligned.
    if (f.inlined)
        line = QString(line.size(), QLatin1Char(' '));
    line += f.module.isEmpty() ? QStringLiteral("?") : f.module;
    line += QLatin1String("  ");
    line += f.function.isEmpty() ? QStringLiteral("?") : f.function;
    if (f.inlined)
        line += QLatin1String(" (inlined)");
    if (!f.file.isEmpty())
        line += QStringLiteral("  %1:%2").arg(f.file).arg(f.line);
    return line;
}

QStringList FormatTrace(const std::vector<StackFrame>& frames) {
    QStringList lines;
    for (const StackFrame& f : frames)
        lines << FormatFrame(f);
    return lines;
}
