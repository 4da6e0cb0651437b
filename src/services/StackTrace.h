// Stack traces: the return addresses of the calling thread, and their names, files and
// lines read from the modules' debugging information (libdw). Functions inlined at an
// address get a frame of their own, so that a trace names the function that threw even
// when the compiler folded it into its caller.
#pragma once

#include <QString>
#include <QStringList>
#include <cstdint>
#include <memory>
#include <vector>

struct StackFrame {
    std::uintptr_t address = 0;
    QString module;    // file name of the module
    QString function;  // demangled; empty when unknown
    QString file;      // source file name; empty when unknown
    int line = 0;
    bool inlined = false;  // folded into the frame below it
};

// Where a module's file lies in memory, for the symbols of a process.
struct ModuleMapping {
    QString path;
    std::uintptr_t bias = 0;
};

// The return addresses of the calling thread, innermost first, without the caller of this
// function and `skip` further frames.
std::vector<std::uintptr_t> CaptureStack(int skip = 0);

struct Dwfl;

class StackSymbolizer {
public:
    // The modules of this process.
    StackSymbolizer();
    // The modules of another process (or an earlier run of this program).
    explicit StackSymbolizer(const std::vector<ModuleMapping>& modules);
    ~StackSymbolizer();
    StackSymbolizer(const StackSymbolizer&) = delete;
    StackSymbolizer& operator=(const StackSymbolizer&) = delete;

    // The frames at `pc`: the inlined functions first, then the function the code is in.
    // A return address (`isReturnAddress`) is looked up one byte back, in its call.
    std::vector<StackFrame> Symbolize(std::uintptr_t pc, bool isReturnAddress = true) const;
    // The frames of a whole trace (every address after the first is a return address).
    std::vector<StackFrame> SymbolizeTrace(const std::vector<std::uintptr_t>& trace,
                                           bool firstIsReturnAddress = true) const;

    Dwfl* Handle() const { return m_dwfl; }

private:
    void reportModules(const std::vector<ModuleMapping>& modules);

    Dwfl* m_dwfl = nullptr;
};

// "[0000563a1b2c3d4e] quillan  TMainForm::FormShow()  TMainForm.cpp:123"
QString FormatFrame(const StackFrame& frame);
QStringList FormatTrace(const std::vector<StackFrame>& frames);

// A C++ symbol made readable; the name itself when it is no mangled name.
QString Demangle(const char* name);
// In a catch block: the type of the exception being handled, made readable.
QString CurrentExceptionTypeName();
