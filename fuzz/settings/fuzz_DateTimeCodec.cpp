// Date-time values as a hand-edited settings file may hold them: reading any text must not
// crash or overflow, a value read in the float notation is written back exactly, and every
// value read can be turned into a date and back into text.
#include "DateTimeCodec.h"

#include <cmath>
#include <cstddef>
#include <cstdint>
#include <cstdlib>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const QString text =
        QString::fromUtf8(reinterpret_cast<const char*>(data), static_cast<qsizetype>(size));
    for (const QLocale& locale : {QLocale::c(), QLocale(QLocale::Dutch, QLocale::Netherlands)}) {
        const std::optional<double> days = DateTimeCodec::Decode(text, locale);
        if (!days)
            continue;
        if (!std::isfinite(*days))
            std::abort();
        (void)DateTimeCodec::ToDateTime(*days);
        (void)DateTimeCodec::EncodeString(*days, locale);
        const std::optional<double> again =
            DateTimeCodec::DecodeFloat(DateTimeCodec::EncodeFloat(*days));
        if (!again || std::bit_cast<uint64_t>(*again) != std::bit_cast<uint64_t>(*days))
            std::abort();
    }
    return 0;
}
