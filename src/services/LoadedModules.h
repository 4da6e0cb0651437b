// The shared objects loaded into this process (dl_iterate_phdr): the program itself, the
// libraries and the kernel's vDSO, with their load addresses.
#pragma once

#include <QString>
#include <cstdint>
#include <vector>

struct LoadedModule {
    // Full path of the file ("" for the vDSO, which has no file).
    QString path;
    // What dl_iterate_phdr names it (the program itself is named by /proc/self/exe).
    QString name;
    // Where the module's first segment lies in memory.
    std::uintptr_t base = 0;
    // What is added to the file's addresses to get memory addresses (the load bias).
    std::uintptr_t bias = 0;
};

// In ascending order of base address.
std::vector<LoadedModule> LoadedModules();

// The version in a library's real file name: "libQt6Core.so.6.4.2" -> "6.4.2"; empty when
// the name carries none. Symbolic links are followed first.
QString LibraryFileVersion(const QString& path);
