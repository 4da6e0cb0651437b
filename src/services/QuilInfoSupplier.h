// The program and system information of the error report and the about box. Each
// operation appends lines to a list; `translate` says whether the fixed labels are in the
// user's language (the about box) or in English (the report, which goes to the maker).
#pragma once

#include "ProgramState.h"

#include <QStringList>
#include <vector>

namespace QuilInfoSupplier {

// A title and under it a line of "-" as long as the title.
void AddSectionTitle(QStringList& lines, const QString& title);

// The program's four-part file version, "2.6.0.115".
QString ProgramFileVersion();
// "Quillan version 2.6.0.115 BETA".
QString GetProgramVersionText();

// Section "System info": the system, processor, memory and displays.
void AddSystemInfo(QStringList& lines, bool translate, const std::vector<ScreenInfo>& screens);
// Sections "Quillan basic info", "Quillan project info" and "External modules".
void AddProgramInfo(QStringList& lines, bool translate, const ProgramState& state);
// Section "Loaded Modules info"; false (and nothing added) when the list cannot be had.
bool AddModulesInfo(QStringList& lines, bool translate);
// Section "Running Processes info"; false (and nothing added) when the list cannot be had.
bool AddProcessesInfo(QStringList& lines, bool translate);

// The pieces of the system section, from the files the kernel provides; exposed for tests.
struct ProcessorInfo {
    QString name;
    QString vendor;
    int mhz = 0;
    QStringList features;  // " MMX", " SSE" ... in the report's order
};
ProcessorInfo ParseCpuInfo(const QByteArray& cpuinfo);

}  // namespace QuilInfoSupplier
