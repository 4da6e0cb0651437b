// PNG decoder. The common page (8 bits a sample, not interlaced) is inflated in one go by
// libdeflate, about twice as fast as zlib's stream, straight into the far end of the bitmap's
// own memory, and its rows are unfiltered into place from the top. Everything else, and any
// file the quick path does not like, goes through libpng, which has the last word on damage.
#include "PngGraphic.h"

#include <array>
#include <csetjmp>
#include <cstdlib>
#include <cstring>
#include <vector>

#include <libdeflate.h>
#include <png.h>

#include "ImageMemory.h"
#include "PixelRows.h"

const TGraphicClassInfo TPNGGraphic::ClassInfo{
    "TPNGGraphic", true, &TPNGGraphic::CanLoad,
    [] { return std::unique_ptr<TGraphicExGraphic>(new TPNGGraphic); }};

bool TPNGGraphic::CanLoad(const uchar* data, qint64 size) {
    static const uchar signature[8] = {0x89, 0x50, 0x4E, 0x47, 0x0D, 0x0A, 0x1A, 0x0A};
    return size >= 18 && std::memcmp(data, signature, 8) == 0;
}

namespace {

// libpng's own words for a file that ends too soon, kept for a damage found before it reads.
constexpr char readBeyondEnd[] = "Read beyond end of data";

struct Source {
    const uchar* data;
    qint64 size;
    qint64 pos;
    char message[256];
};

void readData(png_structp png, png_bytep out, size_t length) {
    auto* src = static_cast<Source*>(png_get_io_ptr(png));
    if (qint64(length) > src->size - src->pos)
        png_error(png, readBeyondEnd);
    std::memcpy(out, src->data + src->pos, length);
    src->pos += qint64(length);
}

void onError(png_structp png, png_const_charp message) {
    auto* src = static_cast<Source*>(png_get_error_ptr(png));
    std::snprintf(src->message, sizeof src->message, "%s", message);
    png_longjmp(png, 1);
}

void onWarning(png_structp, png_const_charp) {}

quint32 bigEndian32(const uchar* p) {
    return (quint32(p[0]) << 24) | (quint32(p[1]) << 16) | (quint32(p[2]) << 8) | p[3];
}

struct Chunks {
    quint32 width = 0, height = 0;
    int colorType = 0;
    bool transparency = false;
    bool havePalette = false;
    // Indices past the stored colours show black, as with libpng.
    std::array<quint32, 256> palette = [] {
        std::array<quint32, 256> p;
        p.fill(0xFF000000u);
        return p;
    }();
    std::vector<uchar> compressed;
};

// Walks the chunks to IEND, checking the CRC of each critical chunk. False for anything the
// quick path leaves to libpng: other depths, interlace, unknown critical chunks, damage.
bool readChunks(const uchar* data, qint64 size, Chunks& c) {
    qint64 pos = 8;
    qint64 idatBytes = 0;
    std::vector<std::pair<qint64, quint32>> idats;
    bool seenHeader = false, seenEnd = false, idatDone = false;
    while (!seenEnd) {
        if (size - pos < 12)
            return false;
        const quint32 length = bigEndian32(data + pos);
        const uchar* type = data + pos + 4;
        if (length > 0x7FFFFFFFu || qint64(length) > size - pos - 12)
            return false;
        const uchar* body = type + 4;
        const bool critical = !(type[0] & 0x20);
#if !defined(QUILLAN_FUZZING)
        // (Fuzzing builds skip this, or mutated files would hardly ever get past it.)
        if (critical && libdeflate_crc32(0, type, size_t(length) + 4) != bigEndian32(body + length))
            return false;
#endif
        const bool isIdat = std::memcmp(type, "IDAT", 4) == 0;
        if (!seenHeader) {
            if (std::memcmp(type, "IHDR", 4) != 0 || length != 13)
                return false;
            c.width = bigEndian32(body);
            c.height = bigEndian32(body + 4);
            c.colorType = body[9];
            // 8 bits a sample, deflate, the one filter method, no interlace.
            if (body[8] != 8 || body[10] != 0 || body[11] != 0 || body[12] != 0)
                return false;
            if (c.colorType != 0 && c.colorType != 2 && c.colorType != 3 && c.colorType != 4 &&
                c.colorType != 6)
                return false;
            seenHeader = true;
        } else if (isIdat) {
            // A palette page needs its colours before its pixels.
            if (idatDone || (c.colorType == 3 && !c.havePalette))
                return false;
            idats.emplace_back(pos + 8, length);
            idatBytes += length;
        } else {
            if (!idats.empty())
                idatDone = true;
            if (std::memcmp(type, "IEND", 4) == 0) {
                seenEnd = true;
            } else if (std::memcmp(type, "PLTE", 4) == 0) {
                if (length % 3 || length == 0 || length > 768 || !idats.empty() || c.havePalette)
                    return false;
                c.havePalette = true;
                for (quint32 i = 0; i < length / 3; ++i)
                    c.palette[i] = 0xFF000000u | (quint32(body[3 * i]) << 16) |
                                   (quint32(body[3 * i + 1]) << 8) | body[3 * i + 2];
            } else if (std::memcmp(type, "tRNS", 4) == 0) {
                c.transparency = true;
            } else if (critical) {
                return false;
            }
        }
        pos += qint64(length) + 12;
    }
    if (idatBytes == 0)
        return false;
    try {
        c.compressed.resize(size_t(idatBytes));
    } catch (const std::bad_alloc&) {
        return false;
    }
    uchar* out = c.compressed.data();
    for (const auto& [offset, length] : idats) {
        std::memcpy(out, data + offset, length);
        out += length;
    }
    return true;
}

// Undoes one row's filter in place. `prev` is the row above, unfiltered (zeros for the first).
bool unfilter(int filter, uchar* row, const uchar* prev, qsizetype bytes, int bpp) {
    switch (filter) {
        case 0:
            return true;
        case 1:
            for (qsizetype i = bpp; i < bytes; ++i)
                row[i] = uchar(row[i] + row[i - bpp]);
            return true;
        case 2:
            for (qsizetype i = 0; i < bytes; ++i)
                row[i] = uchar(row[i] + prev[i]);
            return true;
        case 3:
            for (qsizetype i = 0; i < bpp; ++i)
                row[i] = uchar(row[i] + (prev[i] >> 1));
            for (qsizetype i = bpp; i < bytes; ++i)
                row[i] = uchar(row[i] + ((row[i - bpp] + prev[i]) >> 1));
            return true;
        case 4:
            for (qsizetype i = 0; i < bpp; ++i)
                row[i] = uchar(row[i] + prev[i]);
            for (qsizetype i = bpp; i < bytes; ++i) {
                const int a = row[i - bpp], b = prev[i], c = prev[i - bpp];
                const int pa = std::abs(b - c), pb = std::abs(a - c), pc = std::abs(a + b - 2 * c);
                const int predictor = pa <= pb && pa <= pc ? a : pb <= pc ? b : c;
                row[i] = uchar(row[i] + predictor);
            }
            return true;
        default:
            return false;
    }
}

// True if every chunk before IEND fits in the file. libpng allocates (and clears) a buffer of
// the length an ancillary chunk claims before it reads a byte of it, even past its own chunk
// limit: a hundred bytes claiming a 1.3 GB sPLT cost 1.3 GB and seconds. A chunk longer than
// what is left would make the read fail at its end anyway, so refusing it first loses no page.
bool chunkLengthsFit(const uchar* data, qint64 size) {
    // libpng allocates as soon as it has the eight bytes of a chunk's length and type.
    for (qint64 pos = 8; size - pos >= 8;) {
        const quint32 length = bigEndian32(data + pos);
        if (qint64(length) > size - pos - 12)
            return false;
        if (std::memcmp(data + pos + 4, "IEND", 4) == 0)
            break;
        pos += qint64(length) + 12;
    }
    return true;
}

}  // namespace

bool TPNGGraphic::DecodeCommon(const uchar* data, qint64 size) {
    Chunks c;
    if (!readChunks(data, size, c) || !WithinLimits(c.width, c.height))
        return false;
    const int channels = c.colorType == 2 ? 3 : c.colorType == 6 ? 4 : c.colorType == 4 ? 2 : 1;
    const qsizetype rowBytes = qsizetype(c.width) * channels;
    const qsizetype rawBytes = (rowBytes + 1) * qsizetype(c.height);
    // Deflate cannot shrink data by more than about 1032:1: a small file claiming a huge page
    // is refused before the page is allocated.
    if (rawBytes > qsizetype(c.compressed.size()) * 1032 + 65536)
        return false;
    // The same rule as the libpng path: grey without transparency stays one byte a pixel.
    const bool grey8 = PreferGrayscale8() && c.colorType == 0 && !c.transparency;
    // The filtered rows are inflated into the end of the bitmap's memory. Unfiltering from the
    // top writes each finished row at or before the start of the next filtered one, given a
    // slack of one byte a row (RGBA rows are one byte longer than the bitmap's).
    const qsizetype slack = qsizetype(c.height) + 64;
    QImage image = NewBitmap(c.width, c.height,
                             grey8 ? QImage::Format_Grayscale8 : QImage::Format_RGB32, slack);
    if (image.isNull())
        return false;
    const qsizetype bytesPerLine = image.bytesPerLine();
    uchar* bits = image.bits();
    uchar* raw = bits + bytesPerLine * qsizetype(c.height) + slack - rawBytes;

    libdeflate_decompressor* inflater = libdeflate_alloc_decompressor();
    if (!inflater)
        return false;
    size_t produced = 0;
    const libdeflate_result result = libdeflate_zlib_decompress(
        inflater, c.compressed.data(), c.compressed.size(), raw, size_t(rawBytes), &produced);
    libdeflate_free_decompressor(inflater);
    if (result != LIBDEFLATE_SUCCESS || produced != size_t(rawBytes))
        return false;
    std::vector<uchar>().swap(c.compressed);

    std::vector<uchar> rows(size_t(rowBytes) * 2, 0);
    uchar* prev = rows.data();
    uchar* cur = prev + rowBytes;
    for (quint32 y = 0; y < c.height; ++y) {
        const uchar* in = raw + qsizetype(y) * (rowBytes + 1);
        std::memcpy(cur, in + 1, size_t(rowBytes));
        if (!unfilter(in[0], cur, prev, rowBytes, channels))
            return false;
        uchar* line = bits + qsizetype(y) * bytesPerLine;
        auto* out = reinterpret_cast<quint32*>(line);
        switch (c.colorType) {
            case 0:
                if (grey8)
                    std::memcpy(line, cur, size_t(rowBytes));
                else
                    PixelRows::GreyToRgb32(cur, out, int(c.width));
                break;
            case 2:
                PixelRows::RgbToRgb32(cur, out, int(c.width));
                break;
            case 3:
                for (quint32 x = 0; x < c.width; ++x)
                    out[x] = c.palette[cur[x]];
                break;
            case 4:
                for (quint32 x = 0; x < c.width; ++x)
                    out[x] = 0xFF000000u | quint32(cur[2 * x]) * 0x010101u;
                break;
            case 6:
                PixelRows::RgbxToRgb32(cur, out, int(c.width));
                break;
        }
        std::swap(prev, cur);
    }
    m_image = image;
    return true;
}

TLoadResult TPNGGraphic::Decode(const uchar* data, qint64 size, int index) {
    if (index != 0 || !CanLoad(data, size))
        return TLoadResult::Fail(TLoadFailure::InvalidGraphic);
    if (m_commonPathEnabled && DecodeCommon(data, size))
        return TLoadResult::Success();
    if (!chunkLengthsFit(data, size))
        return TLoadResult::Fail(TLoadFailure::PngError, QString::fromLatin1(readBeyondEnd));
    Source src{data, size, 0, {}};
    png_structp png = png_create_read_struct(PNG_LIBPNG_VER_STRING, &src, onError, onWarning);
    if (!png)
        return TLoadResult::Fail(TLoadFailure::OutOfMemory);
    png_infop info = png_create_info_struct(png);
    if (!info) {
        png_destroy_read_struct(&png, nullptr, nullptr);
        return TLoadResult::Fail(TLoadFailure::OutOfMemory);
    }
    // Allocated before setjmp so that a jump never skips a destructor.
    std::vector<png_bytep> rows;
    volatile int failure = 0;  // 1 too big for the file, 2 out of memory

    if (setjmp(png_jmpbuf(png))) {
        png_destroy_read_struct(&png, &info, nullptr);
        m_image = QImage();
        const QString text = QString::fromLocal8Bit(src.message);
        if (text.contains(QLatin1String("memory"), Qt::CaseInsensitive))
            return TLoadResult::Fail(TLoadFailure::OutOfMemory, text);
        return TLoadResult::Fail(TLoadFailure::PngError, text);
    }
    png_set_read_fn(png, &src, readData);
    png_set_user_limits(png, png_uint_32(Limits().maxSide), png_uint_32(Limits().maxSide));
    png_read_info(png, info);

    png_uint_32 width = 0, height = 0;
    int bitDepth = 0, colorType = 0, interlace = 0;
    png_get_IHDR(png, info, &width, &height, &bitDepth, &colorType, &interlace, nullptr, nullptr);
    const qint64 rawBytes = qint64(png_get_rowbytes(png, info)) * height;
    // Deflate cannot shrink data by more than about 1032:1.
    if (!WithinLimits(width, height) || rawBytes > size * 1032 + 65536)
        failure = 1;
    // A grey page without transparency can stay one byte per pixel.
    const bool grey8 = PreferGrayscale8() && colorType == PNG_COLOR_TYPE_GRAY &&
                       !png_get_valid(png, info, PNG_INFO_tRNS);
    if (!failure) {
        png_set_expand(png);
        png_set_strip_16(png);
        // Alpha plays no part in drawing: the stored colour is shown.
        png_set_strip_alpha(png);
        if (!grey8) {
            png_set_gray_to_rgb(png);
            png_set_bgr(png);
            png_set_filler(png, 0xFF, PNG_FILLER_AFTER);
        }
        png_set_interlace_handling(png);
        png_read_update_info(png, info);
        m_image =
            NewBitmap(width, height, grey8 ? QImage::Format_Grayscale8 : QImage::Format_RGB32);
        if (m_image.isNull()) {
            failure = 2;
        } else {
            rows.resize(height);
            for (png_uint_32 y = 0; y < height; ++y)
                rows[y] = m_image.scanLine(int(y));
            png_read_image(png, rows.data());
            png_read_end(png, nullptr);
        }
    }
    png_destroy_read_struct(&png, &info, nullptr);
    if (failure) {
        m_image = QImage();
        return TLoadResult::Fail(failure == 2 ? TLoadFailure::OutOfMemory
                                              : TLoadFailure::CorruptData);
    }
    return TLoadResult::Success();
}
