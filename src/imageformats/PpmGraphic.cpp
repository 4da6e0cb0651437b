// Portable map reader (P1 to P6). Binary data must be complete; plain-text data is checked
// against the file size before the bitmap is allocated.
#include "PpmGraphic.h"

#include <cstdint>
#include <cstring>

#include "ImageMemory.h"
#include "PixelRows.h"
#include "RowBands.h"

const TGraphicClassInfo TPPMGraphic::ClassInfo{
    "TPPMGraphic", true, &TPPMGraphic::CanLoad,
    [] { return std::unique_ptr<TGraphicExGraphic>(new TPPMGraphic); }};

bool TPPMGraphic::CanLoad(const uchar* data, qint64 size) {
    // The size test comes first, so both bytes exist when they are read. Decode relies on the
    // digit range when it derives `kind`.
    return size > 10 && data[0] == 'P' && data[1] >= '1' && data[1] <= '6';
}

namespace {

// A cursor over the file's bytes, shared by the header and the plain-text samples. It does not own
// the data, and its reading methods test the position against the size before each access.
class Tokenizer {
public:
    Tokenizer(const uchar* data, qint64 size, qint64 pos)
        : m_data(data), m_size(size), m_pos(pos) {}

    void skipSpaceAndComments() {
        while (m_pos < m_size) {
            const uchar c = m_data[m_pos];
            if (c == '#') {
                // Stops on the line end without consuming it; the next round of the outer loop
                // takes it as white space.
                while (m_pos < m_size && m_data[m_pos] != '\n' && m_data[m_pos] != '\r')
                    ++m_pos;
            } else if (c == ' ' || c == '\t' || c == '\n' || c == '\r' || c == '\v' || c == '\f') {
                ++m_pos;
            } else {
                break;
            }
        }
    }
    // A decimal number, or -1 when none is there or it overflows.
    qint64 number() {
        skipSpaceAndComments();
        qint64 v = 0;
        int digits = 0;
        while (m_pos < m_size && m_data[m_pos] >= '0' && m_data[m_pos] <= '9') {
            v = v * 10 + (m_data[m_pos++] - '0');
            // A tenth digit, leading zeros included, is refused, so the largest result is
            // 999999999 and `v` cannot overflow. On success the cursor rests on the first byte
            // after the digits.
            if (++digits > 9)
                return -1;
        }
        return digits ? v : -1;
    }
    // One plain-PBM digit: they need no separators.
    int bit() {
        // In "0110" each call takes one character and yields one pixel, where number() would
        // swallow all four as 110.
        skipSpaceAndComments();
        if (m_pos < m_size && (m_data[m_pos] == '0' || m_data[m_pos] == '1'))
            return m_data[m_pos++] - '0';
        return -1;
    }
    qint64 pos() const { return m_pos; }
    void advance() { ++m_pos; }
    bool atEnd() const { return m_pos >= m_size; }

private:
    const uchar* m_data;
    qint64 m_size;
    qint64 m_pos;
};

}  // namespace

TLoadResult TPPMGraphic::Decode(const uchar* data, qint64 size, int index) {
    if (index != 0 || !CanLoad(data, size))
        return TLoadResult::Fail(TLoadFailure::InvalidGraphic);
    // CanLoad has limited this to 1 to 6: 1 to 3 are plain text and 4 to 6 binary, with bilevel,
    // grey and colour in the same order in each group.
    const int kind = data[1] - '0';
    Tokenizer t(data, size, 2);
    const qint64 width = t.number();
    const qint64 height = t.number();
    const bool bitmap = kind == 1 || kind == 4;
    // Bilevel maps have no maxval in their header; asking for one would consume the first pixels.
    const qint64 maxval = bitmap ? 1 : t.number();
    // A missing or overlong number arrives as -1, so this test also catches a broken header.
    if (width <= 0 || height <= 0 || maxval <= 0 || maxval > 65535)
        return TLoadResult::Fail(TLoadFailure::InvalidGraphic);
    if (!WithinLimits(width, height))
        return TLoadResult::Fail(TLoadFailure::InvalidGraphic);
    const int channels = (kind == 3 || kind == 6) ? 3 : 1;
    const bool binary = kind >= 4;
    const int sampleBytes = maxval > 255 ? 2 : 1;

    qint64 start = 0;
    if (binary) {
        // Exactly one whitespace character separates the header from the data.
        if (t.atEnd())
            return TLoadResult::Fail(TLoadFailure::CorruptData);
        // The cursor stands right after the last header digit. Skipping white space in general
        // would be wrong here, as a first sample of 10 or 32 looks like a line feed or a space.
        start = t.pos() + 1;
        // P4 rows are padded to whole bytes, so 10 pixels take 2. Sides have at most nine digits,
        // so even width * height * 3 * 2 stays below the qint64 limit.
        const qint64 need =
            kind == 4 ? (width + 7) / 8 * height : width * height * channels * sampleBytes;
        if (start + need > size)
            return TLoadResult::Fail(TLoadFailure::CorruptData);
    } else {
        // Each plain sample takes at least one character.
        if (width * height * channels > size - t.pos())
            return TLoadResult::Fail(TLoadFailure::CorruptData);
    }

    // Grey and bilevel maps may stay one byte per pixel.
    const bool grey8 = channels == 1 && PreferGrayscale8();
    // The common colour map splits its bitmap between two threads below, mapping included.
    const bool splitsItself = binary && channels == 3 && maxval == 255;
    if (TLoadResult res = AllocateImage(
            width, height, grey8 ? QImage::Format_Grayscale8 : QImage::Format_RGB32, !splitsItself);
        !res)
        return res;
    // Callers pass a full 0xFFRRGGBB value in either format. For a grey map the three colour bytes
    // are equal, so the low byte alone is the grey level: 0xFF000000 stores 0 and 0xFFFFFFFF
    // stores 255.
    auto store = [grey8](uchar* line, int x, quint32 argb) {
        if (grey8)
            line[x] = uchar(argb);
        else
            reinterpret_cast<quint32*>(line)[x] = argb;
    };
    const int w = int(width);
    const int h = int(height);
    auto scale = [maxval](qint64 v) -> quint32 {
        // Adding maxval / 2 rounds to the nearest level: with maxval 15, a 7 gives (1785 + 7) / 15
        // = 119. Samples above maxval are clamped first, so the result never exceeds 255 and
        // cannot spill into the neighbouring colour.
        return quint32((std::min(v, maxval) * 255 + maxval / 2) / maxval);
    };

    if (kind == 4) {
        const qint64 stride = (width + 7) / 8;
        // The leftmost pixel is the top bit of its byte: x = 9 reads bit 6 of s[1]. A set bit is
        // black.
        for (int y = 0; y < h; ++y) {
            const uchar* s = data + start + stride * y;
            uchar* line = m_image.scanLine(y);
            for (int x = 0; x < w; ++x)
                store(line, x, (s[x >> 3] >> (7 - (x & 7))) & 1 ? 0xFF000000u : 0xFFFFFFFFu);
        }
        return TLoadResult::Success();
    }
    // A maxval of 255 means the stored byte already is the 8-bit level; other ranges must go
    // through `scale` further down.
    if (binary && channels == 1 && maxval == 255) {
        // The common 8-bit grey map: rows copied or widened without per-sample work.
        for (int y = 0; y < h; ++y) {
            const uchar* s = data + start + qint64(y) * w;
            if (grey8) {
                std::memcpy(m_image.scanLine(y), s, size_t(w));
            } else {
                PixelRows::GreyToRgb32(s, reinterpret_cast<quint32*>(m_image.scanLine(y)), w);
            }
        }
        return TLoadResult::Success();
    }
    if (binary && channels == 3 && maxval == 255) {
        // The common 8-bit colour map. Most of the time goes into first touches of the new
        // bitmap's pages, so a large page is split between two threads.
        uchar* bits = m_image.bits();
        // The pointer and stride are taken once, before the split. Non-const access to a QImage
        // may detach it, so the bands work on raw memory rather than calling scanLine from two
        // threads.
        const qsizetype stride = m_image.bytesPerLine();
        // Handles rows `from` up to but not including `to`, so neighbouring bands such as 0 to 50
        // and 50 to 100 never write the same row and need no lock. Locals are captured by
        // reference and must outlive every band.
        auto rows = [&](int from, int to) {
            ImageMemory::Populate(data + start + qint64(from) * w * 3,
                                  data + start + qint64(to) * w * 3, false);
            ImageMemory::Populate(bits + from * stride, bits + to * stride, true);
            for (int y = from; y < to; ++y)
                PixelRows::RgbToRgb32Streaming(data + start + qint64(y) * w * 3,
                                               reinterpret_cast<quint32*>(bits + y * stride), w);
        };
        RowBands::Run(w, h, 1000000, rows);
        return TLoadResult::Success();
    }
    if (binary) {
        // What reaches this point is P5 or P6 with a maxval other than 255. Rows have no padding,
        // so `s` simply runs on from one to the next; the `need` check above has already bounded
        // it.
        const uchar* s = data + start;
        for (int y = 0; y < h; ++y) {
            uchar* line = m_image.scanLine(y);
            for (int x = 0; x < w; ++x) {
                quint32 c[3];
                for (int i = 0; i < channels; ++i) {
                    // Two-byte samples are stored high byte first: 01 2C (hex) reads as 300.
                    const qint64 v = sampleBytes == 2 ? (s[0] << 8) | s[1] : s[0];
                    s += sampleBytes;
                    c[i] = maxval == 255 ? quint32(v) : scale(v);
                }
                store(line, x,
                      channels == 3 ? 0xFF000000u | (c[0] << 16) | (c[1] << 8) | c[2]
                                    : 0xFF000000u | c[0] * 0x010101u);
            }
        }
        return TLoadResult::Success();
    }
    // The earlier size check was only a lower bound, as samples may have several digits,
    // separators and comments. Text that ends early or holds a stray character therefore shows up
    // here, as -1 from the tokenizer.
    for (int y = 0; y < h; ++y) {
        uchar* line = m_image.scanLine(y);
        for (int x = 0; x < w; ++x) {
            if (kind == 1) {
                const int b = t.bit();
                if (b < 0)
                    return TLoadResult::Fail(TLoadFailure::CorruptData);
                // As in P4, 1 is black and 0 is white, the reverse of a grey sample.
                store(line, x, b ? 0xFF000000u : 0xFFFFFFFFu);
                continue;
            }
            quint32 c[3];
            for (int i = 0; i < channels; ++i) {
                const qint64 v = t.number();
                if (v < 0)
                    return TLoadResult::Fail(TLoadFailure::CorruptData);
                c[i] = scale(v);
            }
            store(line, x,
                  channels == 3 ? 0xFF000000u | (c[0] << 16) | (c[1] << 8) | c[2]
                                : 0xFF000000u | c[0] * 0x010101u);
        }
    }
    return TLoadResult::Success();
}
