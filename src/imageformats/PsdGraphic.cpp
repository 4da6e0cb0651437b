// Photoshop reader: the merged image at the end of the file, which Photoshop always writes
// (with "maximize compatibility"), so layers need not be composed here.
#include "PsdGraphic.h"

#include <cstring>
#include <vector>

#include "ByteReader.h"

const TGraphicClassInfo TPSDGraphic::ClassInfo{
    "TPSDGraphic", true, &TPSDGraphic::CanLoad,
    [] { return std::unique_ptr<TGraphicExGraphic>(new TPSDGraphic); }};

bool TPSDGraphic::CanLoad(const uchar* data, qint64 size) {
    // The fixed header is 26 bytes long, so a file that passes has all of it. Bytes 4 and 5 are
    // the big-endian version, and only 1 is accepted.
    return size > 26 && std::memcmp(data, "8BPS", 4) == 0 && data[4] == 0 && data[5] == 1;
}

namespace {

// These are the mode numbers as stored in the file, compared with the raw header field, so they
// must not be renumbered. A mode not listed here ends up as an unsupported colour depth.
enum ColorMode {
    Bitmap = 0,
    Grayscale = 1,
    Indexed = 2,
    RGB = 3,
    CMYK = 4,
    Multichannel = 7,
    Duotone = 8
};

// Unpacks one PackBits row into exactly `length` bytes; false when the row's data ends or
// overruns.
bool unpackBits(const uchar* src, qint64 srcLen, uchar* dst, qint64 length) {
    // The loop is driven by the output, so source bytes left over once the row is full are
    // ignored. For length 6, FE 07 02 01 02 03 (hex) gives a run of three 07s, then the three
    // literals 01 02 03.
    qint64 in = 0, out = 0;
    while (out < length) {
        if (in >= srcLen)
            return false;
        // Read as signed: 0 to 127 announces n + 1 literal bytes, -1 to -127 repeats the next byte
        // 1 - n times, and -128 does nothing. A run may not cross the end of the row.
        const int n = qint8(src[in++]);
        if (n >= 0) {
            const qint64 count = n + 1;
            if (in + count > srcLen || out + count > length)
                return false;
            std::memcpy(dst + out, src + in, size_t(count));
            in += count;
            out += count;
        } else if (n != -128) {
            const qint64 count = 1 - n;
            if (in >= srcLen || out + count > length)
                return false;
            std::memset(dst + out, src[in++], size_t(count));
            out += count;
        }
    }
    return true;
}

}  // namespace

TLoadResult TPSDGraphic::Decode(const uchar* data, qint64 size, int index) {
    if (index != 0 || !CanLoad(data, size))
        return TLoadResult::Fail(TLoadFailure::InvalidGraphic);
    TByteReader r(data, size);
    // Skips the signature, the version and six reserved bytes. The reads below must keep the
    // file's order, since each one moves the reader on.
    r.seek(12);
    const int channels = r.u16be();
    const qint64 height = r.u32be();
    const qint64 width = r.u32be();
    const int depth = r.u16be();
    const int mode = r.u16be();
    const quint32 colorDataLen = r.u32be();
    // Kept for the Indexed case, where it is the palette; the other modes only need the reader
    // moved past it.
    const uchar* colorData = r.bytes(colorDataLen);
    const quint32 resourcesLen = r.u32be();
    r.skip(resourcesLen);
    const quint32 layersLen = r.u32be();
    r.skip(layersLen);
    const int compression = r.u16be();
    // One check covers all the reads above, so no field is used for sizes or modes before it.
    if (!r.ok())
        return TLoadResult::Fail(TLoadFailure::CorruptData);
    if (channels < 1 || channels > 56 || !WithinLimits(width, height))
        return TLoadResult::Fail(TLoadFailure::InvalidGraphic);
    if (compression != 0 && compression != 1)
        return TLoadResult::Fail(TLoadFailure::InvalidGraphic);

    // Zero stands for a mode and depth pair that cannot be converted. Channels beyond the needed
    // ones, such as a fourth in an RGB file, are allowed and never decoded.
    int needed = 0;  // colour channels the mode needs
    switch (mode) {
        case Bitmap:
            needed = depth == 1 ? 1 : 0;
            break;
        case Grayscale:
        case Duotone:
        case Multichannel:
            needed = depth == 8 || depth == 16 ? 1 : 0;
            break;
        case Indexed:
            // The palette holds 256 entries of three bytes, 768 in all. Demanding it here keeps
            // every possible index within colorData in the pixel loop.
            needed = depth == 8 && colorDataLen >= 768 ? 1 : 0;
            break;
        case RGB:
            needed = depth == 8 || depth == 16 ? 3 : 0;
            break;
        case CMYK:
            needed = depth == 8 || depth == 16 ? 4 : 0;
            break;
    }
    if (!needed || channels < needed)
        return TLoadResult::Fail(TLoadFailure::UnsupportedColorDepth);

    // Rounded up to whole bytes: 10 pixels take 2 bytes at depth 1, 10 at depth 8 and 20 at depth
    // 16.
    const qint64 rowBytes = (width * depth + 7) / 8;
    // Each channel plane is decoded once into its own buffer of rowBytes x height.
    std::vector<std::vector<uchar>> planes(static_cast<size_t>(needed));
    // Both branches compare the claimed page with the bytes left before the planes are allocated,
    // so a short file with huge dimensions fails early.
    if (compression == 0) {
        if (rowBytes * height * needed > r.remaining())
            return TLoadResult::Fail(TLoadFailure::CorruptData);
    } else {
        // The row byte counts of every channel precede the packed rows.
        if (qint64(channels) * height * 2 > r.remaining())
            return TLoadResult::Fail(TLoadFailure::CorruptData);
        // PackBits needs at least 2 bytes per 128 output bytes.
        if ((rowBytes + 127) / 128 * 2 * height * needed > r.remaining())
            return TLoadResult::Fail(TLoadFailure::CorruptData);
    }
    try {
        for (auto& p : planes)
            p.resize(size_t(rowBytes * height));
    } catch (const std::bad_alloc&) {
        return TLoadResult::Fail(TLoadFailure::OutOfMemory);
    }
    if (compression == 0) {
        // Planes are stored one after another, so reading the first `needed` in order leaves any
        // extra channels untouched at the end.
        for (int c = 0; c < needed; ++c)
            std::memcpy(planes[c].data(), r.bytes(rowBytes * height), size_t(rowBytes * height));
    } else {
        const qint64 countsAt = r.pos();
        // Two positions advance together: `counts` through the table of row lengths and `rowAt`
        // through the packed rows. The table covers all channels, used or not: 4 channels of 100
        // rows put the first packed row 800 bytes after countsAt, even when only three are
        // decoded.
        qint64 rowAt = countsAt + qint64(channels) * height * 2;
        TByteReader counts(data, size);
        counts.seek(countsAt);
        for (int c = 0; c < needed; ++c) {
            for (qint64 y = 0; y < height; ++y) {
                const qint64 n = counts.u16be();
                // The row's stated length is tested against the file before unpackBits reads from
                // it, and unpackBits in turn keeps within that length.
                if (rowAt + n > size ||
                    !unpackBits(data + rowAt, n, planes[c].data() + y * rowBytes, rowBytes))
                    return TLoadResult::Fail(TLoadFailure::CorruptData);
                rowAt += n;
            }
        }
    }

    // The bitmap is requested only after every plane has been decoded, so damaged rows are
    // reported before it is allocated.
    if (TLoadResult res = AllocateImage(width, height); !res)
        return res;
    const int w = int(width);
    const int bytesPerSample = depth == 16 ? 2 : 1;
    // 16-bit samples are big-endian: the high byte is the 8-bit value.
    auto sample = [&](int c, int x, int y) -> quint32 {
        // For depth 16, x is doubled and lands on the high byte: a sample of 80 FF (hex) gives
        // 0x80.
        return planes[c][size_t(y * rowBytes + qint64(x) * bytesPerSample)];
    };
    for (int y = 0; y < int(height); ++y) {
        quint32* d = reinterpret_cast<quint32*>(m_image.scanLine(y));
        for (int x = 0; x < w; ++x) {
            quint32 rgb = 0;
            switch (mode) {
                case Bitmap: {
                    // Eight pixels share a byte, the leftmost in the top bit; a set bit is black.
                    const bool black =
                        (planes[0][size_t(y * rowBytes + (x >> 3))] >> (7 - (x & 7))) & 1;
                    rgb = black ? 0 : 0xFFFFFF;
                    break;
                }
                case Indexed: {
                    const int i = planes[0][size_t(y * rowBytes + x)];
                    // The palette is planar: 256 reds, then 256 greens, then 256 blues. Entry 5 is
                    // made of bytes 5, 261 and 517.
                    rgb = (quint32(colorData[i]) << 16) | (quint32(colorData[256 + i]) << 8) |
                          colorData[512 + i];
                    break;
                }
                case RGB:
                    rgb = (sample(0, x, y) << 16) | (sample(1, x, y) << 8) | sample(2, x, y);
                    break;
                case CMYK: {
                    // Stored inverted: 255 is no ink.
                    const quint32 k = sample(3, x, y);
                    // As the values are inverted, each one acts as brightness and is dimmed by
                    // black: 200 with k = 128 gives 200 * 128 / 255 = 100, while k = 255 leaves it
                    // at 200. The result stays within 0 to 255.
                    rgb = ((sample(0, x, y) * k / 255) << 16) | ((sample(1, x, y) * k / 255) << 8) |
                          (sample(2, x, y) * k / 255);
                    break;
                }
                default:
                    // Grayscale, Duotone and Multichannel all show their first plane as grey; the
                    // product copies the byte into all three colours, 0x80 becoming 0x808080.
                    rgb = sample(0, x, y) * 0x010101u;
                    break;
            }
            d[x] = 0xFF000000u | rgb;
        }
    }
    return TLoadResult::Success();
}
