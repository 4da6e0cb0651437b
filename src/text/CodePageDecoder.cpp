// Windows code pages through iconv, with a fallback to 1252 and then Latin-1.
#include "CodePageDecoder.h"

#include <iconv.h>

#include <cerrno>

namespace {

// Turns bytes in a Windows code page into a QString through iconv, and maps font charset numbers
// to code pages. Decode gets a converter from converterFor, which looks up the iconv name here and
// keeps each opened handle until the destructor closes it. The handles carry conversion state and
// are reused between calls, so one object must not decode on two threads at once.
const char* iconvName(int codePage) {
    switch (codePage) {
        case 437:
            return "CP437";
        case 850:
            return "CP850";
        case 852:
            return "CP852";
        case 866:
            return "CP866";
        case 874:
            return "CP874";
        case 932:
            return "CP932";
        case 936:
            return "GBK";
        case 949:
            return "CP949";
        case 950:
            return "BIG5";
        case 1200:
            return "UTF-16LE";
        case 1250:
            return "CP1250";
        case 1251:
            return "CP1251";
        case 1252:
            return "CP1252";
        case 1253:
            return "CP1253";
        case 1254:
            return "CP1254";
        case 1255:
            return "CP1255";
        case 1256:
            return "CP1256";
        case 1257:
            return "CP1257";
        case 1258:
            return "CP1258";
        case 10000:
            return "MACINTOSH";
        case 65001:
            return "UTF-8";
        default:
            return nullptr;
    }
}

// Matches the value iconv_open returns on failure. A null pointer is not used as the mark.
const auto kInvalid = reinterpret_cast<void*>(-1);

}  // namespace

CodePageDecoder::~CodePageDecoder() {
    for (void* cd : std::as_const(m_converters)) {
        if (cd != kInvalid)
            iconv_close(static_cast<iconv_t>(cd));
    }
}

// Failures are stored as well, so an unknown or unsupported code page is tried once and not on
// each call.
void* CodePageDecoder::converterFor(int codePage) {
    auto it = m_converters.constFind(codePage);
    if (it != m_converters.constEnd())
        return *it;
    void* cd = kInvalid;
    if (const char* name = iconvName(codePage)) {
        iconv_t opened = iconv_open("UTF-16LE", name);
        if (opened != reinterpret_cast<iconv_t>(-1))
            cd = opened;
    }
    m_converters.insert(codePage, cd);
    return cd;
}

QString CodePageDecoder::Decode(int codePage, const QByteArray& bytes) {
    if (bytes.isEmpty())
        return {};
    void* cd = converterFor(codePage);
    if (cd == kInvalid && codePage != 1252)
        cd = converterFor(1252);
    if (cd == kInvalid)
        return QString::fromLatin1(bytes);

    auto conv = static_cast<iconv_t>(cd);
    iconv(conv, nullptr, nullptr, nullptr, nullptr);  // reset shift state
    QString result;
    // Room for four output bytes per input byte, plus 8: three bytes of input get 20. Should that
    // still be too little, the loop empties the buffer and continues.
    QByteArray out(bytes.size() * 4 + 8, Qt::Uninitialized);
    char* in = const_cast<char*>(bytes.constData());
    size_t inLeft = static_cast<size_t>(bytes.size());
    while (inLeft > 0) {
        char* outPtr = out.data();
        size_t outLeft = static_cast<size_t>(out.size());
        size_t rc = iconv(conv, &in, &inLeft, &outPtr, &outLeft);
        // Counts bytes, while fromUtf16 wants 16-bit units: "Abc" in 1252 produces 6 bytes, so 3
        // units. What was converted before an error is kept too.
        const auto produced = static_cast<qsizetype>(out.size() - static_cast<qsizetype>(outLeft));
        result.append(
            QString::fromUtf16(reinterpret_cast<const char16_t*>(out.constData()), produced / 2));
        if (rc == static_cast<size_t>(-1)) {
            // The buffer was full; iconv has already moved the input past what it converted, so
            // the next round resumes there.
            if (errno == E2BIG)
                continue;
            // An invalid or incomplete sequence: mark it and go on with the next byte.
            result.append(QChar::ReplacementCharacter);
            // On an error the input pointer stands at the start of the bad sequence. Skipping one
            // byte guarantees progress, and the reset stops old state from affecting what follows.
            ++in;
            --inLeft;
            iconv(conv, nullptr, nullptr, nullptr, nullptr);
        }
    }
    return result;
}

// An unlisted charset gives 0, which has no iconv name, so passing it to Decode leads to the 1252
// fallback.
int CodePageDecoder::CodePageOfCharset(int charset) {
    switch (charset) {
        case 0:
            return 1252;
        case 77:
            return 10000;
        case 128:
            return 932;
        case 129:
            return 949;
        case 134:
            return 936;
        case 136:
            return 950;
        case 161:
            return 1253;
        case 162:
            return 1254;
        case 163:
            return 1258;
        case 177:
            return 1255;
        case 178:
            return 1256;
        case 186:
            return 1257;
        case 204:
            return 1251;
        case 222:
            return 874;
        case 238:
            return 1250;
        case 254:
            return 437;
        default:
            return 0;
    }
}
