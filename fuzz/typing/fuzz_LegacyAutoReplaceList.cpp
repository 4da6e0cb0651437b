// Feeds arbitrary bytes to the .qac reader. Nothing may crash, and every source and
// replacement it yields must survive the database's escaped form and the quick-text coding.
#include "LegacyAutoReplaceList.h"
#include "QuickTextCoding.h"
#include "StoredTextEscaping.h"

#include <cstddef>
#include <cstdint>
#include <cstdlib>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const QByteArray bytes(reinterpret_cast<const char*>(data), static_cast<qsizetype>(size));
    for (const LegacyAutoReplaceEntry& entry : ParseLegacyAutoReplaceList(bytes)) {
        for (const QString& text : {entry.source, entry.replacement}) {
            if (UnescapeStoredText(EscapeStoredText(text)) != text) {
                std::abort();
            }
            if (DecodeQuickText(EncodeQuickText(text)) != text) {
                std::abort();
            }
        }
    }
    // The raw bytes as an ini value too: decoding must stop at the end of any escape.
    (void)DecodeQuickText(QString::fromLatin1(bytes));
    (void)UnescapeStoredText(QString::fromLatin1(bytes));
    return 0;
}
