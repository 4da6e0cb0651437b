// Quick texts on their way through the settings file: any text the user selects is coded,
// written into the file, read back and decoded to exactly itself; any stored form a
// hand-edited file holds decodes without crashing, and decoding it is stable.
#include "IniFile.h"
#include "QuickTextCoding.h"

#include <cstddef>
#include <cstdint>
#include <cstdlib>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const QString text =
        QString::fromUtf8(reinterpret_cast<const char*>(data), static_cast<qsizetype>(size));

    IniFile file;
    file.setValue(QStringLiteral("TMainForm"), QStringLiteral("Text0"), EncodeQuickText(text));
    IniFile reread;
    reread.parse(file.serialise());
    const std::optional<QString> stored =
        reread.value(QStringLiteral("TMainForm"), QStringLiteral("Text0"));
    if (!stored || DecodeQuickText(*stored) != text)
        std::abort();

    const QString decoded = DecodeQuickText(text);
    if (DecodeQuickText(EncodeQuickText(decoded)) != decoded)
        std::abort();
    (void)QuickTextCaption(size % 10, decoded);
    return 0;
}
