// TIFF decoder on libtiff over the mapped file. libtiff's RGBA image reader handles every
// photometric interpretation, bit depth and compression it supports; it writes into the
// bitmap's own memory, after which one pass turns its byte order into ours.
#include "TiffGraphic.h"

#include <algorithm>
#include <cstring>
#include <vector>

#include <tiffio.h>

#include "ImageOrientation.h"
#include "PixelRows.h"

const TGraphicClassInfo TTIFFGraphic::ClassInfo{
    "TTIFFGraphic", true, &TTIFFGraphic::CanLoad,
    [] { return std::unique_ptr<TGraphicExGraphic>(new TTIFFGraphic); }};

bool TTIFFGraphic::CanLoad(const uchar* data, qint64 size) {
    if (size <= 16)
        return false;
    const bool little = data[0] == 'I' && data[1] == 'I';
    const bool big = data[0] == 'M' && data[1] == 'M';
    if (!little && !big)
        return false;
    auto read = [&](int offset, int bytes) {
        quint64 v = 0;
        for (int i = 0; i < bytes; ++i) {
            const int b = little ? offset + bytes - 1 - i : offset + i;
            v = (v << 8) | data[b];
        }
        return v;
    };
    const quint64 version = read(2, 2);
    if (version == 42)
        return read(4, 4) < quint64(size);
    if (version == 43)
        return read(8, 8) < quint64(size);
    return false;
}

namespace {

struct Source {
    const uchar* data;
    qint64 size;
    qint64 pos;
    QString error;
};

tmsize_t readProc(thandle_t h, void* buf, tmsize_t n) {
    auto* s = static_cast<Source*>(h);
    const qint64 count = std::max<qint64>(0, std::min<qint64>(n, s->size - s->pos));
    std::memcpy(buf, s->data + s->pos, size_t(count));
    s->pos += count;
    return tmsize_t(count);
}
tmsize_t writeProc(thandle_t, void*, tmsize_t) {
    return 0;
}
toff_t seekProc(thandle_t h, toff_t off, int whence) {
    auto* s = static_cast<Source*>(h);
    qint64 base = whence == SEEK_CUR ? s->pos : whence == SEEK_END ? s->size : 0;
    const qint64 target = base + qint64(off);
    if (target < 0)
        return toff_t(-1);
    s->pos = target;
    return toff_t(target);
}
int closeProc(thandle_t) {
    return 0;
}
toff_t sizeProc(thandle_t h) {
    return toff_t(static_cast<Source*>(h)->size);
}
int mapProc(thandle_t h, void** base, toff_t* size) {
    auto* s = static_cast<Source*>(h);
    *base = const_cast<uchar*>(s->data);
    *size = toff_t(s->size);
    return 1;
}
void unmapProc(thandle_t, void*, toff_t) {}

int onError(TIFF*, void* user, const char*, const char* fmt, va_list ap) {
    auto* s = static_cast<Source*>(user);
    char text[512];
    std::vsnprintf(text, sizeof text, fmt, ap);
    if (s->error.isEmpty())
        s->error = QString::fromLocal8Bit(text);
    return 1;
}
// Warnings about unknown tags are harmless; a tag that could not be read means the file is
// damaged, and libtiff would otherwise go on without it (a palette page without its colours).
int onWarning(TIFF*, void* user, const char*, const char* fmt, va_list ap) {
    char text[512];
    std::vsnprintf(text, sizeof text, fmt, ap);
    if (std::strstr(text, "IO error")) {
        auto* s = static_cast<Source*>(user);
        if (s->error.isEmpty())
            s->error = QString::fromLocal8Bit(text);
    }
    return 1;
}

struct TiffCloser {
    void operator()(TIFF* tif) const { TIFFClose(tif); }
};

// The most a compression can shrink a page, to refuse headers that claim more pixels than
// the file could possibly carry.
qint64 maxRatio(uint16_t compression, uint32_t width) {
    switch (compression) {
        case COMPRESSION_NONE:
            return 1;
        case COMPRESSION_PACKBITS:
            return 64;
        case COMPRESSION_CCITTRLE:
        case COMPRESSION_CCITTRLEW:
        case COMPRESSION_CCITTFAX3:
        case COMPRESSION_CCITTFAX4:
            // A blank fax row can take a single bit.
            return std::max<qint64>(8, qint64(width) * 8);
        case COMPRESSION_ADOBE_DEFLATE:
        case COMPRESSION_DEFLATE:
            return 1032;
        default:
            return 4096;
    }
}

// Ink amounts (C M Y K, then any extra samples such as alpha, which plays no part in
// drawing) to 0xFFRRGGBB, as libtiff's own RGBA reader mixes them; 16-bit samples are
// rounded to 8 bits first.
void cmykToRgb32(const uchar* in, quint32* out, uint32_t width, int samples, int bits) {
    auto ink = [&](uint32_t x, int s) -> uint32_t {
        const size_t i = size_t(x) * size_t(samples) + size_t(s);
        if (bits == 16) {
            uint16_t v;
            std::memcpy(&v, in + 2 * i, 2);
            return (uint32_t(v) * 255 + 32767) / 65535;
        }
        return in[i];
    };
    for (uint32_t x = 0; x < width; ++x) {
        const uint32_t k = 255 - ink(x, 3);
        const uint32_t r = k * (255 - ink(x, 0)) / 255;
        const uint32_t g = k * (255 - ink(x, 1)) / 255;
        const uint32_t b = k * (255 - ink(x, 2)) / 255;
        out[x] = 0xFF000000u | (r << 16) | (g << 8) | b;
    }
}

}  // namespace

TLoadResult TTIFFGraphic::Decode(const uchar* data, qint64 size, int index) {
    if (!CanLoad(data, size))
        return TLoadResult::Fail(TLoadFailure::InvalidGraphic);
    Source src{data, size, 0, {}};
    TIFFOpenOptions* options = TIFFOpenOptionsAlloc();
    TIFFOpenOptionsSetErrorHandlerExtR(options, onError, &src);
    TIFFOpenOptionsSetWarningHandlerExtR(options, onWarning, &src);
    // libtiff's own allocations (strip buffers, directory arrays) get a ceiling too.
    TIFFOpenOptionsSetMaxSingleMemAlloc(options, tmsize_t(256) * 1024 * 1024);
    std::unique_ptr<TIFF, TiffCloser> tif(TIFFClientOpenExt("image", "r", &src, readProc, writeProc,
                                                            seekProc, closeProc, sizeProc, mapProc,
                                                            unmapProc, options));
    TIFFOpenOptionsFree(options);
    if (!tif)
        return TLoadResult::Fail(TLoadFailure::CorruptData, src.error);
    auto fail = [&](TLoadFailure kind) {
        m_image = QImage();
        return TLoadResult::Fail(kind, src.error);
    };

    const tdir_t pages = TIFFNumberOfDirectories(tif.get());
    m_imageCount = std::max<int>(1, pages);
    if (index >= int(pages))
        return fail(TLoadFailure::InvalidGraphic);
    if (index > 0 && !TIFFSetDirectory(tif.get(), tdir_t(index)))
        return fail(TLoadFailure::CorruptData);

    uint32_t width = 0, height = 0;
    uint16_t orientation = ORIENTATION_TOPLEFT, compression = COMPRESSION_NONE, bits = 1,
             samples = 1;
    TIFFGetField(tif.get(), TIFFTAG_IMAGEWIDTH, &width);
    TIFFGetField(tif.get(), TIFFTAG_IMAGELENGTH, &height);
    TIFFGetFieldDefaulted(tif.get(), TIFFTAG_ORIENTATION, &orientation);
    TIFFGetFieldDefaulted(tif.get(), TIFFTAG_COMPRESSION, &compression);
    TIFFGetFieldDefaulted(tif.get(), TIFFTAG_BITSPERSAMPLE, &bits);
    TIFFGetFieldDefaulted(tif.get(), TIFFTAG_SAMPLESPERPIXEL, &samples);
    if (!WithinLimits(width, height))
        return fail(TLoadFailure::InvalidGraphic);

    // The encoded strips or tiles must be able to hold the page they claim.
    const bool tiled = TIFFIsTiled(tif.get());
    const uint32_t chunks = tiled ? TIFFNumberOfTiles(tif.get()) : TIFFNumberOfStrips(tif.get());
    qint64 encoded = 0;
    for (uint32_t i = 0; i < chunks; ++i) {
        const qint64 n = tiled ? qint64(TIFFGetStrileByteCount(tif.get(), i))
                               : qint64(TIFFGetStrileByteCount(tif.get(), i));
        const qint64 offset = qint64(TIFFGetStrileOffset(tif.get(), i));
        if (n < 0 || offset < 0 || offset > size || n > size - offset)
            return fail(TLoadFailure::CorruptData);
        encoded += n;
    }
    const qint64 rawBytes = (qint64(width) * bits * samples + 7) / 8 * height;
    if (encoded * maxRatio(compression, width) < rawBytes)
        return fail(TLoadFailure::CorruptData);

    uint16_t photometric = PHOTOMETRIC_MINISBLACK, planar = PLANARCONFIG_CONTIG;
    TIFFGetFieldDefaulted(tif.get(), TIFFTAG_PHOTOMETRIC, &photometric);
    TIFFGetFieldDefaulted(tif.get(), TIFFTAG_PLANARCONFIG, &planar);
    const bool grey =
        photometric == PHOTOMETRIC_MINISBLACK || photometric == PHOTOMETRIC_MINISWHITE;
    uint16_t inkset = INKSET_CMYK;
    TIFFGetFieldDefaulted(tif.get(), TIFFTAG_INKSET, &inkset);
    // Four inks and any extra samples after them (print files often carry an alpha
    // sample); libtiff's RGBA reader takes 8-bit inks only.
    const bool cmyk = photometric == PHOTOMETRIC_SEPARATED && inkset == INKSET_CMYK &&
                      samples >= 4 && (bits == 8 || bits == 16);
    // JPEG-compressed colour pages are stored as YCbCr; the JPEG library turns them into RGB
    // while decoding (as libtiff's RGBA reader would ask it to), so they take the RGB path.
    if (compression == COMPRESSION_JPEG && photometric == PHOTOMETRIC_YCBCR && bits == 8 &&
        samples == 3 && planar == PLANARCONFIG_CONTIG &&
        TIFFSetField(tif.get(), TIFFTAG_JPEGCOLORMODE, JPEGCOLORMODE_RGB))
        photometric = PHOTOMETRIC_RGB;
    // Most archive scans: 8-bit grey or RGB, or bilevel, in strips; and CMYK print files.
    // They are converted straight from the decoded strips, skipping libtiff's general RGBA
    // path.
    if (!tiled && planar == PLANARCONFIG_CONTIG &&
        ((bits == 8 && samples == 1 && grey) ||
         (bits == 8 && samples >= 3 && samples <= 4 && photometric == PHOTOMETRIC_RGB) ||
         (bits == 1 && samples == 1 && grey) || cmyk)) {
        const bool grey8 = grey && PreferGrayscale8();
        if (TLoadResult res = AllocateImage(
                width, height, grey8 ? QImage::Format_Grayscale8 : QImage::Format_RGB32);
            !res)
            return res;
        uint32_t rowsPerStrip = height;
        TIFFGetFieldDefaulted(tif.get(), TIFFTAG_ROWSPERSTRIP, &rowsPerStrip);
        rowsPerStrip = std::clamp<uint32_t>(rowsPerStrip, 1, height);
        const tmsize_t rowBytes = TIFFScanlineSize(tif.get());
        const tmsize_t stripBytes = TIFFStripSize(tif.get());
        if (rowBytes <= 0 || stripBytes <= 0)
            return fail(TLoadFailure::CorruptData);
        std::vector<uchar> strip;
        try {
            strip.resize(size_t(stripBytes));
        } catch (const std::bad_alloc&) {
            return fail(TLoadFailure::OutOfMemory);
        }
        const bool whiteIsZero = photometric == PHOTOMETRIC_MINISWHITE;
        quint32 bilevel[2] = {whiteIsZero ? 0xFFFFFFFFu : 0xFF000000u,
                              whiteIsZero ? 0xFF000000u : 0xFFFFFFFFu};
        for (uint32_t first = 0, s = 0; first < height; first += rowsPerStrip, ++s) {
            const uint32_t rows = std::min(rowsPerStrip, height - first);
            const tmsize_t got = TIFFReadEncodedStrip(tif.get(), s, strip.data(), stripBytes);
            if (got < tmsize_t(rows) * rowBytes || !src.error.isEmpty())
                return fail(TLoadFailure::CorruptData);
            for (uint32_t r = 0; r < rows; ++r) {
                const uchar* in = strip.data() + size_t(r) * size_t(rowBytes);
                if (grey8) {
                    uchar* out = m_image.scanLine(int(first + r));
                    for (uint32_t x = 0; x < width; ++x) {
                        const uchar v =
                            bits == 1 ? uchar((in[x >> 3] >> (7 - (x & 7))) & 1 ? 255 : 0) : in[x];
                        out[x] = whiteIsZero ? uchar(255 - v) : v;
                    }
                    continue;
                }
                quint32* out = reinterpret_cast<quint32*>(m_image.scanLine(int(first + r)));
                if (cmyk) {
                    cmykToRgb32(in, out, width, samples, bits);
                } else if (bits == 1) {
                    for (uint32_t x = 0; x < width; ++x)
                        out[x] = bilevel[(in[x >> 3] >> (7 - (x & 7))) & 1];
                } else if (samples == 1 && whiteIsZero) {
                    for (uint32_t x = 0; x < width; ++x)
                        out[x] = 0xFF000000u | (255u - in[x]) * 0x010101u;
                } else if (samples == 1) {
                    PixelRows::GreyToRgb32(in, out, int(width));
                } else if (samples == 3) {
                    PixelRows::RgbToRgb32(in, out, int(width));
                } else {
                    PixelRows::RgbxToRgb32(in, out, int(width));
                }
            }
        }
        m_orientation = orientation;
        if (orientation != ORIENTATION_TOPLEFT)
            m_image = ImageOrientation::Upright(m_image, orientation);
        return TLoadResult::Success();
    }

    char message[1024] = {};
    if (!TIFFRGBAImageOK(tif.get(), message))
        return TLoadResult::Fail(TLoadFailure::UnsupportedColorDepth,
                                 QString::fromLocal8Bit(message));
    // libtiff packs R in the low byte; Format_RGB32 holds B there.
    auto swapInto = [](const uint32_t* in, quint32* out, uint32_t count) {
        for (uint32_t i = 0; i < count; ++i) {
            const quint32 v = in[i];
            out[i] = 0xFF000000u | ((v & 0xFF) << 16) | (v & 0xFF00) | ((v >> 16) & 0xFF);
        }
    };
    // A layout that libtiff's RGBA reader accepts in principle but cannot draw (16-bit
    // inks in planes, say) is unsupported, not damaged: its reads below would only report
    // that they failed.
    {
        TIFFRGBAImage probe;
        if (!TIFFRGBAImageBegin(&probe, tif.get(), 1, message))
            return TLoadResult::Fail(TLoadFailure::UnsupportedColorDepth,
                                     QString::fromLocal8Bit(message));
        TIFFRGBAImageEnd(&probe);
    }
    if (!tiled && orientation == ORIENTATION_TOPLEFT) {
        // Strip by strip through a small buffer, so that turning libtiff's byte order into
        // ours happens while the strip is still in the cache.
        uint32_t rowsPerStrip = height;
        TIFFGetFieldDefaulted(tif.get(), TIFFTAG_ROWSPERSTRIP, &rowsPerStrip);
        rowsPerStrip = std::clamp<uint32_t>(rowsPerStrip, 1, height);
        if (TLoadResult res = AllocateImage(width, height); !res)
            return res;
        std::vector<uint32_t> raster;
        try {
            raster.resize(size_t(width) * rowsPerStrip);
        } catch (const std::bad_alloc&) {
            return fail(TLoadFailure::OutOfMemory);
        }
        for (uint32_t first = 0; first < height; first += rowsPerStrip) {
            if (!TIFFReadRGBAStripExt(tif.get(), first, raster.data(), 1) || !src.error.isEmpty())
                return fail(TLoadFailure::CorruptData);
            // The strip comes bottom-up.
            const uint32_t rows = std::min(rowsPerStrip, height - first);
            for (uint32_t r = 0; r < rows; ++r)
                swapInto(raster.data() + size_t(rows - 1 - r) * width,
                         reinterpret_cast<quint32*>(m_image.scanLine(int(first + r))), width);
        }
        m_orientation = orientation;
        return TLoadResult::Success();
    }
    TIFFRGBAImage img;
    if (!TIFFRGBAImageBegin(&img, tif.get(), 1, message))
        return TLoadResult::Fail(TLoadFailure::UnsupportedColorDepth,
                                 QString::fromLocal8Bit(message));
    // Ask for rows as stored; the orientation is applied below, transposes included.
    img.req_orientation = orientation;
    TLoadResult res = AllocateImage(width, height);
    if (!res) {
        TIFFRGBAImageEnd(&img);
        return res;
    }
    const int ok =
        TIFFRGBAImageGet(&img, reinterpret_cast<uint32_t*>(m_image.bits()), width, height);
    TIFFRGBAImageEnd(&img);
    // libtiff reports some damage (a directory chain cut short, a tag it could not read)
    // and carries on; any such report fails the load.
    if (!ok || !src.error.isEmpty())
        return fail(TLoadFailure::CorruptData);

    // libtiff packs R in the low byte; Format_RGB32 holds B there.
    const qsizetype count = m_image.sizeInBytes() / 4;
    quint32* p = reinterpret_cast<quint32*>(m_image.bits());
    for (qsizetype i = 0; i < count; ++i) {
        const quint32 v = p[i];
        p[i] = 0xFF000000u | ((v & 0xFF) << 16) | (v & 0xFF00) | ((v >> 16) & 0xFF);
    }
    m_orientation = orientation;
    if (orientation != ORIENTATION_TOPLEFT)
        m_image = ImageOrientation::Upright(m_image, orientation);
    return TLoadResult::Success();
}
