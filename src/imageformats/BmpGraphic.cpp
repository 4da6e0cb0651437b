// Windows bitmap reader. Every field is checked against the file before it is used: the
// pixel array, palette and RLE stream must lie inside the file.
#include "BmpGraphic.h"

#include <algorithm>
#include <array>
#include <bit>
#include <cstring>

#include "ByteReader.h"

// Turns a BMP held in memory into an image with either 32-bit pixels or one grey byte a pixel.
// Decode calls CanLoad for the signature and then works in stages: header fields, format checks,
// palette, size checks, allocation, pixels. The order matters, because the uncompressed pixel
// loops index the input without tests of their own and rely on the stride and offset limits
// settled before them. RLE data has no size known in advance, so its loop checks the remaining
// bytes as it goes. Pixels with bit fields pass through MaskChannel.
const TGraphicClassInfo TgexBmpGraphic::ClassInfo{
    "TgexBmpGraphic", true, &TgexBmpGraphic::CanLoad,
    [] { return std::unique_ptr<TGraphicExGraphic>(new TgexBmpGraphic); }};

// The size test comes first so that the two signature bytes, the letters BM, are not read from a
// shorter buffer.
bool TgexBmpGraphic::CanLoad(const uchar* data, qint64 size) {
    return size >= 15 && data[0] == 0x42 && data[1] == 0x4D;
}

namespace {

// These values are compared directly with the compression field read from the file, so the numbers
// are part of the format and cannot be reordered.
enum { BI_RGB = 0, BI_RLE8 = 1, BI_RLE4 = 2, BI_BITFIELDS = 3, BI_ALPHABITFIELDS = 6 };

// One colour channel described by a bit mask, scaled to 8 bits.
struct MaskChannel {
    quint32 mask = 0;
    int shift = 0;
    int bits = 0;

    // Finds where the channel starts and how wide it is: 0x7C00 gives shift 10 and 5 bits. A zero
    // mask leaves bits at 0, which value() treats as an absent channel.
    explicit MaskChannel(quint32 m = 0) : mask(m) {
        if (m) {
            shift = std::countr_zero(m);
            bits = std::min(std::popcount(m >> shift), 16);
        }
    }
    quint32 value(quint32 pixel) const {
        // An absent channel reads as 0; going on would make max 0 and divide by it.
        if (!bits)
            return 0;
        const quint32 v = (pixel & mask) >> shift;
        const quint32 max = (1u << bits) - 1;
        // Adding max / 2 rounds to the nearest value instead of down. A five-bit 31 becomes 255,
        // and 16 becomes (4080 + 15) / 31 = 132.
        return (v * 255 + max / 2) / max;
    }
};

}  // namespace

TLoadResult TgexBmpGraphic::Decode(const uchar* data, qint64 size, int index) {
    if (index != 0 || !CanLoad(data, size))
        return TLoadResult::Fail(TLoadFailure::InvalidGraphic);
    TByteReader r(data, size);
    r.seek(10);
    const quint32 dataOffset = r.u32le();
    const quint32 infoSize = r.u32le();
    if (!r.ok())
        return TLoadResult::Fail(TLoadFailure::CorruptData);

    qint64 width = 0, height = 0;
    int bpp = 0;
    quint32 compression = BI_RGB;
    quint32 colorsUsed = 0;
    int paletteEntrySize = 4;
    bool topDown = false;
    std::array<quint32, 3> masks{0x00FF0000, 0x0000FF00, 0x000000FF};
    bool haveMasks = false;

    if (infoSize == 12) {  // OS/2 core header
        width = r.u16le();
        height = r.u16le();
        r.u16le();
        bpp = r.u16le();
        // Palette entries after this short header are three bytes each, without the fourth byte of
        // the longer headers. The palette start and count below depend on it.
        paletteEntrySize = 3;
    } else if (infoSize >= 40 && infoSize <= 1024) {
        width = qint32(r.u32le());
        const qint32 h = qint32(r.u32le());
        r.u16le();
        bpp = r.u16le();
        compression = r.u32le();
        r.skip(12);  // image size and resolution
        colorsUsed = r.u32le();
        // This read brings the reader to offset 54, just past the first 40 header bytes, which is
        // where the masks are expected for both header sizes.
        r.u32le();
        if (compression == BI_BITFIELDS || compression == BI_ALPHABITFIELDS) {
            // The masks follow a 40-byte header and sit inside the larger ones.
            for (quint32& m : masks)
                m = r.u32le();
            haveMasks = true;
        }
        // A negative height marks rows stored from the top down. The sign is dropped after
        // widening to 64 bits, because the smallest 32-bit value has no positive counterpart in 32
        // bits.
        topDown = h < 0;
        height = h < 0 ? -qint64(h) : h;
    } else {
        return TLoadResult::Fail(TLoadFailure::InvalidGraphic);
    }
    // One test covers the fields of either header: a failed read returns 0 and the flag stays set
    // until here.
    if (!r.ok())
        return TLoadResult::Fail(TLoadFailure::CorruptData);

    const bool rle = compression == BI_RLE8 || compression == BI_RLE4;
    // The run-length loop picks its pixel width from bpp alone, so the compression kind must agree
    // with it. Top-down RLE is refused as well.
    if ((compression == BI_RLE8 && bpp != 8) || (compression == BI_RLE4 && bpp != 4) ||
        (rle && topDown))
        return TLoadResult::Fail(TLoadFailure::InvalidGraphic);
    if (compression != BI_RGB && !rle && compression != BI_BITFIELDS &&
        compression != BI_ALPHABITFIELDS)
        return TLoadResult::Fail(TLoadFailure::InvalidGraphic);
    if (bpp != 1 && bpp != 4 && bpp != 8 && bpp != 16 && bpp != 24 && bpp != 32)
        return TLoadResult::Fail(TLoadFailure::UnsupportedColorDepth);
    if (haveMasks && bpp != 16 && bpp != 32)
        return TLoadResult::Fail(TLoadFailure::UnsupportedColorDepth);
    if (!WithinLimits(width, height))
        return TLoadResult::Fail(TLoadFailure::InvalidGraphic);
    // Without stored masks a 16-bit pixel is read as five bits a channel, with red in bits 10 to
    // 14, and the top bit is ignored.
    if (bpp == 16 && !haveMasks)
        masks = {0x7C00, 0x03E0, 0x001F};

    // Palette: between the header (and the masks after a 40-byte header) and the pixels.
    // Indices past the stored colours show opaque black.
    std::array<quint32, 256> palette;
    palette.fill(0xFF000000u);
    if (bpp <= 8) {
        qint64 paletteStart = 14 + qint64(infoSize);
        if (haveMasks && infoSize == 40)
            paletteStart += compression == BI_ALPHABITFIELDS ? 16 : 12;
        // Zero colours used means a full palette for the depth, for example 16 entries at 4 bits.
        // Larger statements are cut to the 256 slots of the table.
        qint64 count = colorsUsed ? colorsUsed : (qint64(1) << bpp);
        count = std::min<qint64>(count, 256);
        // Old writers state more colours than they store: use what lies before the pixels.
        count = std::min<qint64>(count, (qint64(dataOffset) - paletteStart) / paletteEntrySize);
        // The count turns negative when the pixels start at least one whole entry before the
        // palette would. The second test keeps the last entry inside the file.
        if (count < 0 || paletteStart + count * paletteEntrySize > size)
            return TLoadResult::Fail(TLoadFailure::CorruptData);
        const uchar* p = data + paletteStart;
        for (qint64 i = 0; i < count; ++i, p += paletteEntrySize)
            palette[i] = 0xFF000000u | (quint32(p[2]) << 16) | (quint32(p[1]) << 8) | p[0];
    }

    // File rows are padded to a multiple of four bytes. A 24-bit row of 5 pixels holds 15 bytes,
    // and (120 + 31) / 32 * 4 gives 16.
    const qint64 stride = ((width * bpp + 31) / 32) * 4;
    if (dataOffset >= size)
        return TLoadResult::Fail(TLoadFailure::CorruptData);
    // An RLE stream is left out here because its length does not follow from the dimensions.
    if (!rle && qint64(dataOffset) + stride * height > size)
        return TLoadResult::Fail(TLoadFailure::CorruptData);

    const int w = int(width);
    const int h = int(height);
    // A grey palette (most archive scans saved as BMP) may stay one byte a pixel.
    if (!rle && bpp <= 8 && PreferGrayscale8() &&
        std::all_of(palette.begin(), palette.end(), [](quint32 c) {
            return ((c >> 16) & 0xFF) == (c & 0xFF) && ((c >> 8) & 0xFF) == (c & 0xFF);
        })) {
        if (TLoadResult res = AllocateImage(width, height, QImage::Format_Grayscale8); !res)
            return res;
        std::array<uchar, 256> grey{};
        // A row can be copied whole only if index and grey value agree in all 256 slots. A shorter
        // palette ends in black slots, so it goes through the lookup instead.
        bool identity = bpp == 8;
        for (int i = 0; i < 256; ++i) {
            grey[i] = uchar(palette[i]);
            identity = identity && grey[i] == i;
        }
        for (int y = 0; y < h; ++y) {
            const uchar* s = data + dataOffset + stride * y;
            // Rows are read in file order; a bottom-up file has its last picture row first, so
            // file row 0 lands on row h - 1.
            uchar* d = m_image.scanLine(topDown ? y : h - 1 - y);
            if (identity) {
                std::memcpy(d, s, size_t(w));
                continue;
            }
            for (int x = 0; x < w; ++x) {
                // The leftmost pixel sits in the highest bits of a byte. At 4 bits pixel 3 is the
                // low half of byte 1; at 1 bit pixel 10 is bit 5 of byte 1.
                const int index = bpp == 8   ? s[x]
                                  : bpp == 4 ? (s[x >> 1] >> (x & 1 ? 0 : 4)) & 0x0F
                                             : (s[x >> 3] >> (7 - (x & 7))) & 1;
                d[x] = grey[index];
            }
        }
        return TLoadResult::Success();
    }
    if (TLoadResult res = AllocateImage(width, height); !res)
        return res;
    auto outRow = [&](int fileRow) {
        return reinterpret_cast<quint32*>(m_image.scanLine(topDown ? fileRow : h - 1 - fileRow));
    };

    if (rle) {
        // Pixels the stream skips keep palette entry 0, as the format's writers expect.
        m_image.fill(palette[0]);
        const uchar* p = data + dataOffset;
        const uchar* end = data + size;
        int x = 0, y = 0;
        bool done = false;
        // Pixels outside the image are dropped, yet x still advances, so a run that is too long
        // does not wrap into the next row.
        auto put = [&](int idx) {
            if (x < w && y < h)
                outRow(y)[x] = palette[idx & 0xFF];
            ++x;
        };
        while (!done) {
            if (end - p < 2)
                return TLoadResult::Fail(TLoadFailure::CorruptData);
            const int count = p[0];
            const int value = p[1];
            p += 2;
            // An encoded run repeats one byte. At 4 bits its two halves alternate: count 5 with
            // value 0x12 gives 1, 2, 1, 2, 1.
            if (count > 0) {
                for (int i = 0; i < count; ++i)
                    put(bpp == 8 ? value : (i & 1 ? value & 0x0F : value >> 4));
            } else if (value == 0) {
                // End of line: y counts file rows, so the step goes upwards in the picture.
                x = 0;
                ++y;
            } else if (value == 1) {
                done = true;
            } else if (value == 2) {
                if (end - p < 2)
                    return TLoadResult::Fail(TLoadFailure::CorruptData);
                // A jump moves the position right and on by whole rows without painting.
                x += p[0];
                y += p[1];
                p += 2;
            } else {
                const int n = value;
                const qint64 bytes = bpp == 8 ? n : (n + 1) / 2;
                // Literal pixels are padded to an even byte count. Five 4-bit pixels take 3 bytes,
                // so 4 are skipped; otherwise the next pair would be read one byte off.
                const qint64 padded = (bytes + 1) & ~qint64(1);
                if (end - p < padded)
                    return TLoadResult::Fail(TLoadFailure::CorruptData);
                for (int i = 0; i < n; ++i)
                    put(bpp == 8 ? p[i] : (i & 1 ? p[i / 2] & 0x0F : p[i / 2] >> 4));
                p += padded;
            }
            // Once the last row is passed the picture is complete, even if the stream has no end
            // marker.
            if (y >= h)
                done = true;
        }
        return TLoadResult::Success();
    }

    const MaskChannel red(masks[0]), green(masks[1]), blue(masks[2]);
    for (int y = 0; y < h; ++y) {
        const uchar* s = data + dataOffset + stride * y;
        quint32* d = outRow(y);
        switch (bpp) {
            case 1:
                for (int x = 0; x < w; ++x)
                    d[x] = palette[(s[x >> 3] >> (7 - (x & 7))) & 1];
                break;
            case 4:
                for (int x = 0; x < w; ++x)
                    d[x] = palette[(s[x >> 1] >> (x & 1 ? 0 : 4)) & 0x0F];
                break;
            case 8:
                for (int x = 0; x < w; ++x)
                    d[x] = palette[s[x]];
                break;
            case 16:
                for (int x = 0; x < w; ++x) {
                    const quint32 v = s[2 * x] | (s[2 * x + 1] << 8);
                    d[x] =
                        0xFF000000u | (red.value(v) << 16) | (green.value(v) << 8) | blue.value(v);
                }
                break;
            case 24:
                for (int x = 0; x < w; ++x, s += 3)
                    d[x] = 0xFF000000u | (quint32(s[2]) << 16) | (quint32(s[1]) << 8) | s[0];
                break;
            case 32:
                // Without masks the fourth byte is ignored and the pixel is made opaque.
                if (!haveMasks) {
                    for (int x = 0; x < w; ++x, s += 4)
                        d[x] = 0xFF000000u | (quint32(s[2]) << 16) | (quint32(s[1]) << 8) | s[0];
                } else {
                    for (int x = 0; x < w; ++x, s += 4) {
                        const quint32 v = quint32(s[0]) | (quint32(s[1]) << 8) |
                                          (quint32(s[2]) << 16) | (quint32(s[3]) << 24);
                        d[x] = 0xFF000000u | (red.value(v) << 16) | (green.value(v) << 8) |
                               blue.value(v);
                    }
                }
                break;
        }
    }
    return TLoadResult::Success();
}
