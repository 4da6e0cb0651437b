// Feeds arbitrary bytes to the settings file reader and writes the result back: neither
// may crash, and what Quillan writes must read back to the same settings and the same text,
// whatever the file it was read from held.
#include "IniFile.h"

#include <cstddef>
#include <cstdint>
#include <cstdlib>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    IniFile file;
    file.parse(QByteArray(reinterpret_cast<const char*>(data), static_cast<qsizetype>(size)));
    file.dropUnparsedLines();
    const QByteArray once = file.serialise();
    IniFile again;
    if (!again.parse(once) || again.serialise() != once)
        std::abort();
    if (again.sections() != file.sections())
        std::abort();
    for (const QString& section : file.sections()) {
        if (again.keys(section) != file.keys(section))
            std::abort();
        for (const QString& key : file.keys(section)) {
            if (again.value(section, key) != file.value(section, key))
                std::abort();
        }
    }
    return 0;
}
