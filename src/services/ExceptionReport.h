// The text of the error report: the message the dialog shows, and the details under it
// (the exception, the stacks, the system, the modules, the processes, the focused
// controls and the program's own state), always in English for the maker to read.
#pragma once

#include "ExceptionTracking.h"
#include "ProgramState.h"

#include <QStringList>
#include <functional>

// What the report says beside the exception; gathered where windows exist.
struct ReportContext {
    std::vector<ScreenInfo> screens;
    // From the focused control up through its parents: "QTextEdit \"Editor\"".
    QStringList activeControls;
    // The program's state, asked for when its section is built; none: the section is left out.
    std::function<ProgramState()> program;
    // The main thread's stack at the time of the report, innermost first.
    std::vector<std::uintptr_t> mainThreadStack;
};

namespace ExceptionReport {

constexpr int SeparatorWidth = 78;
QString Separator();

// The message, made to end with "." and with line breaks made uniform.
QString MessageText(const CaughtException& e);

// The first lines of the details: the class, the message, the thread or the address.
QStringList Header(const CaughtException& e);

// The rest of the details, section by section. A section that fails is replaced by a note
// and the report goes on: a report that cannot be built whole still shows what it has.
QStringList Body(const CaughtException& e, const ReportContext& context);

// The message, an empty line, then the details.
QString ReportAsText(const QString& message, const QString& details);

}  // namespace ExceptionReport
