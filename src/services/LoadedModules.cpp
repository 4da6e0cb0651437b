// The process's module list.
#include "LoadedModules.h"

#include <link.h>
#include <QFile>
#include <QFileInfo>
#include <algorithm>

namespace {

// Lists the modules the dynamic linker has mapped and reads versions out of library file names.
// LoadedModules() has dl_iterate_phdr call collect() for each module; it appends to the vector
// behind the data pointer, and the list is sorted only afterwards, since collect() recognises the
// program by its being reported first.
int collect(dl_phdr_info* info, size_t, void* data) {
    auto* modules = static_cast<std::vector<LoadedModule>*>(data);
    LoadedModule m;
    m.bias = info->dlpi_addr;
    std::uintptr_t lowest = UINTPTR_MAX;
    for (int i = 0; i < info->dlpi_phnum; ++i) {
        if (info->dlpi_phdr[i].p_type == PT_LOAD)
            lowest = std::min<std::uintptr_t>(lowest, info->dlpi_phdr[i].p_vaddr);
    }
    if (lowest == UINTPTR_MAX)
        return 0;
    // A program linked at a fixed address has bias 0 and gets its base from the lowest segment
    // alone, such as 0x400000; a library whose segments start at 0 has base equal to bias.
    m.base = info->dlpi_addr + lowest;
    m.name = QFile::decodeName(info->dlpi_name ? info->dlpi_name : "");
    if (modules->empty() && m.name.isEmpty()) {
        // The first entry is the program itself, reported without a name.
        m.path = QFile::symLinkTarget(QStringLiteral("/proc/self/exe"));
        m.name = m.path;
    } else if (m.name.startsWith(QLatin1Char('/'))) {
        m.path = m.name;
    }
    modules->push_back(m);
    return 0;
}

}  // namespace

std::vector<LoadedModule> LoadedModules() {
    std::vector<LoadedModule> modules;
    dl_iterate_phdr(collect, &modules);
    std::sort(modules.begin(), modules.end(),
              [](const LoadedModule& a, const LoadedModule& b) { return a.base < b.base; });
    return modules;
}

QString LibraryFileVersion(const QString& path) {
    const QString real = QFileInfo(path).canonicalFilePath();
    // canonicalFilePath() is empty for a file that does not exist; the name as given is used then.
    const QString name = QFileInfo(real.isEmpty() ? path : real).fileName();
    const qsizetype so = name.lastIndexOf(QLatin1String(".so."));
    if (so < 0)
        return {};
    const QString version = name.mid(so + 4);
    for (const QChar c : version) {
        if (!c.isDigit() && c != QLatin1Char('.'))
            return {};
    }
    return version;
}
