// Feeds arbitrary bytes to the settings file reader and writes the result back: neither
// may crash, and what is written must read back to the same text.
#include "IniFile.h"
#include "IniStorage.h"

#include <cstddef>
#include <cstdint>
#include <cstdlib>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    IniFile file;
    file.parse(QByteArray(reinterpret_cast<const char*>(data), static_cast<qsizetype>(size)));
    file.dropUnparsedLines();
    const QByteArray once = file.serialise();
    IniFile again;
    again.parse(once);
    if (again.serialise() != once)
        std::abort();
    for (const QString& section : file.sections()) {
        for (const QString& key : file.keys(section))
            (void)file.value(section, key);
    }
    return 0;
}
