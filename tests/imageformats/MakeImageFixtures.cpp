// Writes the image fixtures of tests/data/imageformats once, with the real encoders
// (libjpeg-turbo, libpng, libtiff, giflib) and by hand for BMP, the portable maps, Photoshop
// and Paint Shop Pro (written from the published format descriptions; no Debian tool writes
// Paint Shop Pro files). Every fixture stores FixturePattern, so the tests know each pixel.
// Build the target quillan_make_image_fixtures and run it with the output folder.
#include <QByteArray>
#include <QDir>
#include <QFile>
#include <QImage>
#include <QtEndian>
#include <cstdio>
#include <functional>
#include <vector>
#include "../support/ExifOrientation.h"

#include <gif_lib.h>
#include <jpeglib.h>
#include <png.h>
#include <tiffio.h>
#include <zlib.h>

#include "FixturePattern.h"

using namespace FixturePattern;

namespace {

// Folder that path() puts in front of each fixture name. main() sets it from the command line
// before the first writer runs; until then it is empty and names would resolve against the file
// system root.
QString g_dir;

QString path(const char* name) {
    return g_dir + QLatin1Char('/') + QLatin1String(name);
}

// Replaces an existing file of that name, since WriteOnly truncates. A failed open or a short
// write is reported on stderr and the run goes on with the next fixture. The JPEG, BMP, portable
// map, Photoshop and Paint Shop Pro writers end here because they build the whole file in memory.
void save(const char* name, const QByteArray& bytes) {
    QFile f(path(name));
    if (!f.open(QIODevice::WriteOnly) || f.write(bytes) != bytes.size())
        std::fprintf(stderr, "cannot write %s\n", name);
}

// Appends the low 16 bits, low byte first; higher bits are dropped, so 0x12345 gives 45 23. le32()
// relies on this pair order and sends its low half first.
void le16(QByteArray& b, quint32 v) {
    b.append(char(v & 0xFF));
    b.append(char((v >> 8) & 0xFF));
}
void le32(QByteArray& b, quint32 v) {
    le16(b, v & 0xFFFF);
    le16(b, v >> 16);
}
// Counterpart of le16() for Photoshop headers and 16-bit portable map samples: high byte first, so
// 0x0102 gives 01 02. be32() therefore sends its high half first.
void be16(QByteArray& b, quint32 v) {
    b.append(char((v >> 8) & 0xFF));
    b.append(char(v & 0xFF));
}
void be32(QByteArray& b, quint32 v) {
    be16(b, v >> 16);
    be16(b, v & 0xFFFF);
}

// The three component helpers read a 0xAARRGGBB value and ignore its alpha, so they serve both
// pattern colours and QImage pixels. For a grey image red() alone gives the grey level.
int red(quint32 c) {
    return (c >> 16) & 0xFF;
}
int green(quint32 c) {
    return (c >> 8) & 0xFF;
}
int blue(quint32 c) {
    return c & 0xFF;
}

// --- JPEG -------------------------------------------------------------------------------

enum class JpegKind { Baseline, Progressive, Grey, Cmyk };

// Compresses into memory and hands the result to save(). libjpeg fixes the call order: colour
// space, defaults, overrides of those defaults, start, markers, scanlines, finish. exifOrientation
// 0 writes no Exif marker, and any other value only labels the file: the caller must pass the
// image already turned.
void writeJpeg(const char* name, JpegKind kind, const QImage& image, int exifOrientation = 0) {
    jpeg_compress_struct c;
    jpeg_error_mgr err;
    c.err = jpeg_std_error(&err);
    jpeg_create_compress(&c);
    // A null pointer and zero size make jpeg_mem_dest allocate and grow the buffer itself. That
    // buffer belongs to the caller, so it is released with free() at the end and not by
    // jpeg_destroy_compress.
    unsigned char* out = nullptr;
    unsigned long outSize = 0;
    jpeg_mem_dest(&c, &out, &outSize);
    c.image_width = image.width();
    c.image_height = image.height();
    // jpeg_set_defaults derives the stored colour space and the number of components from these
    // two fields, so both must be set before it is called.
    c.input_components = kind == JpegKind::Grey ? 1 : kind == JpegKind::Cmyk ? 4 : 3;
    c.in_color_space = kind == JpegKind::Grey   ? JCS_GRAYSCALE
                       : kind == JpegKind::Cmyk ? JCS_CMYK
                                                : JCS_RGB;
    jpeg_set_defaults(&c);
    if (kind == JpegKind::Cmyk)
        jpeg_set_colorspace(&c, JCS_CMYK);  // writes the Adobe marker
    // Quality 100 brings the quantisation steps down to 1, which leaves rounding and colour
    // conversion as the remaining losses. The tests can then compare with the pattern within a
    // small tolerance.
    jpeg_set_quality(&c, 100, TRUE);
    for (int i = 0; i < c.num_components; ++i)
        c.comp_info[i].h_samp_factor = c.comp_info[i].v_samp_factor = 1;
    if (kind == JpegKind::Progressive)
        jpeg_simple_progression(&c);
    // Extra markers may be written only after this call and before the first scanline, so the Exif
    // block has to stay between it and the loop.
    jpeg_start_compress(&c, TRUE);
    if (exifOrientation) {
        const QByteArray exif = ExifOrientationPayload(exifOrientation);
        jpeg_write_marker(&c, JPEG_APP0 + 1, reinterpret_cast<const JOCTET*>(exif.constData()),
                          unsigned(exif.size()));
    }
    // Four bytes per pixel is the widest case, CMYK; grey uses the first quarter of the buffer and
    // RGB the first three quarters.
    std::vector<unsigned char> row(size_t(image.width()) * 4);
    // jpeg_write_scanlines advances next_scanline, so the loop has no counter of its own and ends
    // once image_height rows are accepted.
    while (c.next_scanline < c.image_height) {
        const int y = int(c.next_scanline);
        for (int x = 0; x < image.width(); ++x) {
            const quint32 p = image.pixel(x, y);
            if (kind == JpegKind::Grey) {
                row[x] = uchar(red(p));
            } else if (kind == JpegKind::Cmyk) {
                // Adobe's inverted CMYK with no black ink: the stored C, M, Y are R, G, B.
                row[4 * x] = uchar(red(p));
                row[4 * x + 1] = uchar(green(p));
                row[4 * x + 2] = uchar(blue(p));
                row[4 * x + 3] = 255;
            } else {
                row[3 * x] = uchar(red(p));
                row[3 * x + 1] = uchar(green(p));
                row[3 * x + 2] = uchar(blue(p));
            }
        }
        JSAMPROW r = row.data();
        jpeg_write_scanlines(&c, &r, 1);
    }
    // Finishing flushes the last coded data and stores the final address and length in out and
    // outSize, so the bytes can be saved only after it.
    jpeg_finish_compress(&c);
    save(name, QByteArray(reinterpret_cast<const char*>(out), int(outSize)));
    jpeg_destroy_compress(&c);
    free(out);
}

// --- PNG --------------------------------------------------------------------------------

void writePng(const char* name, int colorType, int depth, bool interlace, bool withTrns,
              const std::function<std::vector<uchar>(int y)>& row) {
    // Unlike the JPEG writer, this one streams straight to the file. The row callback must return
    // a complete row of kWidth pixels already packed for the given colour type and depth, as
    // libpng takes the bytes as they are.
    FILE* f = std::fopen(path(name).toLocal8Bit().constData(), "wb");
    png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
    png_infop info = png_create_info_struct(png);
    png_init_io(png, f);
    png_set_IHDR(png, info, kWidth, kHeight, depth, colorType,
                 interlace ? PNG_INTERLACE_ADAM7 : PNG_INTERLACE_NONE, PNG_COMPRESSION_TYPE_DEFAULT,
                 PNG_FILTER_TYPE_DEFAULT);
    // The palette has 16 entries at depth 4 and at depth 8 alike, which is enough because
    // Index16() stays within 0 to 15. It must be attached before png_write_info writes the header
    // chunks.
    if (colorType == PNG_COLOR_TYPE_PALETTE) {
        png_color pal[16];
        for (int i = 0; i < 16; ++i)
            pal[i] = {png_byte(red(Palette16(i))), png_byte(green(Palette16(i))),
                      png_byte(blue(Palette16(i)))};
        png_set_PLTE(png, info, pal, 16);
        if (withTrns) {
            // Alpha climbs with the index from 0 for entry 0 to 240 for entry 15, so each entry
            // has its own alpha and none is fully opaque.
            png_byte alpha[16];
            for (int i = 0; i < 16; ++i)
                alpha[i] = png_byte(i * 16);
            png_set_tRNS(png, info, alpha, 16, nullptr);
        }
    }
    png_write_info(png, info);
    // rows owns the bytes and ptrs points into them. Each pointer is taken after its row has been
    // assigned, and both vectors have their final size from the start, so no pointer goes stale.
    // All rows stay in memory because an interlaced image is traversed once per pass.
    std::vector<std::vector<uchar>> rows(kHeight);
    std::vector<png_bytep> ptrs(kHeight);
    for (int y = 0; y < kHeight; ++y) {
        rows[y] = row(y);
        ptrs[y] = rows[y].data();
    }
    // With this set, libpng picks the pixels of each Adam7 pass out of the full rows, so the
    // callback supplies the same rows for both layouts.
    if (interlace)
        png_set_interlace_handling(png);
    png_write_image(png, ptrs.data());
    png_write_end(png, nullptr);
    png_destroy_write_struct(&png, &info);
    std::fclose(f);
}

// Samples are interleaved R, G, B and optionally A. Alpha is x * 20, from 0 in the first column to
// 240 in the last, and takes one byte whatever bytesPerSample is, so alpha goes together with one
// byte per sample.
std::vector<uchar> rgbRow(int y, int bytesPerSample, bool alpha) {
    std::vector<uchar> r;
    for (int x = 0; x < kWidth; ++x) {
        for (int v : {Red(x, y), Green(x, y), Blue(x, y)}) {
            r.push_back(uchar(v));
            if (bytesPerSample == 2)
                r.push_back(uchar(v));  // v * 257, big-endian
        }
        if (alpha)
            r.push_back(uchar(x * 20));
    }
    return r;
}

// Packs values with the leftmost pixel in the highest bits. With 4 bits, pixel 2 starts at bit 8
// and is shifted left by 4 in byte 1, and pixel 3 fills the low half of that byte. The row takes
// (13 * 4 + 7) / 8 = 7 bytes and its unused bits stay 0. bits must divide 8, and each value must
// fit in bits or it would spill into its neighbour.
std::vector<uchar> packedRow(int y, int bits, const std::function<int(int, int)>& value) {
    std::vector<uchar> r(size_t((kWidth * bits + 7) / 8), 0);
    for (int x = 0; x < kWidth; ++x) {
        const int bitPos = x * bits;
        r[size_t(bitPos / 8)] |= uchar(value(x, y) << (8 - bits - bitPos % 8));
    }
    return r;
}

// --- TIFF -------------------------------------------------------------------------------

struct TiffPage {
    // Decides the photometric tag and where samples come from: Rgb and Grey read the image, while
    // Palette16 and Bilevel compute their values from the pattern.
    Kind kind = Kind::Rgb;
    int bits = 8;
    uint16_t compression = COMPRESSION_NONE;
    bool tiled = false;
    // Takes effect only with Kind::Rgb, where it turns three samples into four.
    bool cmyk = false;
    // Written to the file as a tag and nothing more; the pixels are not turned to match, so
    // whoever changes it also has to set stored.
    int orientation = 1;
    // When null, the pattern image of kind is written. For Palette16 and Bilevel a stored image
    // would influence only the size, as their samples do not come from it.
    QImage stored;  // for orientation fixtures: the pixels as stored
};

// Leaves orientation and stored at their defaults, which means an upright pattern; the orientation
// fixtures set both afterwards.
TiffPage page(Kind kind, int bits, uint16_t compression, bool tiled = false, bool cmyk = false) {
    TiffPage p;
    p.kind = kind;
    p.bits = bits;
    p.compression = compression;
    p.tiled = tiled;
    p.cmyk = cmyk;
    return p;
}

// Writes one directory with its pixel data. Tags come first because libtiff sizes strips, tiles
// and the colour map from them, then the rows, and last the directory itself. page counts from 0.
void writeTiffPage(TIFF* t, const TiffPage& p, int page, int pages) {
    const QImage img = p.stored.isNull() ? Image(p.kind) : p.stored;
    const int w = img.width(), h = img.height();
    TIFFSetField(t, TIFFTAG_IMAGEWIDTH, w);
    TIFFSetField(t, TIFFTAG_IMAGELENGTH, h);
    // The JPEG quality and colour mode tags further down belong to the codec and are known to
    // libtiff only after the compression has been chosen.
    TIFFSetField(t, TIFFTAG_COMPRESSION, p.compression);
    TIFFSetField(t, TIFFTAG_PLANARCONFIG, PLANARCONFIG_CONTIG);
    TIFFSetField(t, TIFFTAG_ORIENTATION, p.orientation);
    if (pages > 1) {
        TIFFSetField(t, TIFFTAG_SUBFILETYPE, FILETYPE_PAGE);
        TIFFSetField(t, TIFFTAG_PAGENUMBER, page, pages);
    }
    // The colour map's length follows the bit depth, so the depth goes first.
    TIFFSetField(t, TIFFTAG_BITSPERSAMPLE, p.bits);
    int samples = 1;
    if (p.kind == Kind::Rgb) {
        samples = p.cmyk ? 4 : 3;
        if (p.cmyk) {
            TIFFSetField(t, TIFFTAG_PHOTOMETRIC, PHOTOMETRIC_SEPARATED);
            TIFFSetField(t, TIFFTAG_INKSET, INKSET_CMYK);
        } else if (p.compression == COMPRESSION_JPEG) {
            // The file declares YCbCr, yet the rows handed over are RGB: JPEGCOLORMODE_RGB below
            // makes the codec convert. Subsampling 1, 1 lets each pixel keep its own chroma, which
            // a pixel comparison needs.
            TIFFSetField(t, TIFFTAG_PHOTOMETRIC, PHOTOMETRIC_YCBCR);
            TIFFSetField(t, TIFFTAG_YCBCRSUBSAMPLING, 1, 1);
        } else {
            TIFFSetField(t, TIFFTAG_PHOTOMETRIC, PHOTOMETRIC_RGB);
        }
    } else if (p.kind == Kind::Grey) {
        TIFFSetField(t, TIFFTAG_PHOTOMETRIC, PHOTOMETRIC_MINISBLACK);
    } else if (p.kind == Kind::Palette16) {
        TIFFSetField(t, TIFFTAG_PHOTOMETRIC, PHOTOMETRIC_PALETTE);
        // libtiff reads 2^bits entries from each array: 16 for 4 bits, 256 for 8. Entries past 15
        // stay 0 and no pixel refers to them. The loop fills 16 entries, so bits must be at least
        // 4. Multiplying by 257 stretches 8 bits to 16, such as 0xF0 to 0xF0F0.
        std::vector<uint16_t> r(size_t(1) << p.bits), g(r.size()), b(r.size());
        for (int i = 0; i < 16; ++i) {
            r[i] = uint16_t(red(Palette16(i)) * 257);
            g[i] = uint16_t(green(Palette16(i)) * 257);
            b[i] = uint16_t(blue(Palette16(i)) * 257);
        }
        TIFFSetField(t, TIFFTAG_COLORMAP, r.data(), g.data(), b.data());
    } else {
        // Zero is white here, which is why the bilevel samples below are 1 for black.
        TIFFSetField(t, TIFFTAG_PHOTOMETRIC, PHOTOMETRIC_MINISWHITE);
    }
    TIFFSetField(t, TIFFTAG_SAMPLESPERPIXEL, samples);
    if (p.compression == COMPRESSION_JPEG) {
        TIFFSetField(t, TIFFTAG_JPEGQUALITY, 100);
        TIFFSetField(t, TIFFTAG_JPEGCOLORMODE, JPEGCOLORMODE_RGB);
    }
    // One row of raw samples as stored.
    auto rowBytes = [&](int y) {
        // Called once per image row by both the tiled and the strip branch. The bytes are
        // uncompressed and carry no padding beyond the last partial byte.
        std::vector<uchar> r;
        if (p.kind == Kind::Rgb) {
            for (int x = 0; x < w; ++x) {
                const quint32 c = img.pixel(x, y);
                // For CMYK these are replaced by plain, not inverted, ink amounts with no black:
                // red 10 becomes cyan 245. That is the opposite of the JPEG and Photoshop
                // fixtures, which store inverted ink.
                std::vector<int> v = {red(c), green(c), blue(c)};
                if (p.cmyk)
                    v = {255 - red(c), 255 - green(c), 255 - blue(c), 0};
                for (int s : v) {
                    if (p.bits == 16) {
                        r.push_back(uchar(s));  // s * 257 little-endian: low byte equals high
                        r.push_back(uchar(s));
                    } else {
                        r.push_back(uchar(s));
                    }
                }
            }
            return r;
        }
        // 16-bit grey needs its own branch because the packing below shifts by 8 - bits, which
        // would be negative. Doubling the byte makes the sample grey * 257 in either byte order.
        if (p.kind == Kind::Grey && p.bits == 16) {
            for (int x = 0; x < w; ++x) {
                r.push_back(uchar(red(img.pixel(x, y))));
                r.push_back(uchar(red(img.pixel(x, y))));
            }
            return r;
        }
        // Depths up to 8 share this packing. Thirteen pixels take 2 bytes at 1 bit and 7 bytes at
        // 4 bits; at 8 bits the shift is 0 and each pixel has its own byte.
        r.assign(size_t((w * p.bits + 7) / 8), 0);
        for (int x = 0; x < w; ++x) {
            int v = 0;
            // Grey keeps its top bits, so nothing is lost at 8. Palette indexes and black or white
            // come from the pattern functions because the image holds colours, not indexes.
            if (p.kind == Kind::Grey)
                v = red(img.pixel(x, y)) >> (8 - p.bits);
            else if (p.kind == Kind::Palette16)
                v = Index16(x, y);
            else
                v = Black(x, y) ? 1 : 0;
            const int bitPos = x * p.bits;
            r[size_t(bitPos / 8)] |= uchar(v << (8 - p.bits - bitPos % 8));
        }
        return r;
    };
    if (p.tiled) {
        // Tile sides must be multiples of 16. The 13 x 7 picture fits into a single tile, so one
        // write is enough; a larger image would need a loop over tiles.
        TIFFSetField(t, TIFFTAG_TILEWIDTH, 16);
        TIFFSetField(t, TIFFTAG_TILELENGTH, 16);
        // The tile size depends on the sample count, depth and planar layout, so those tags have
        // to be set before this point.
        const tmsize_t tileSize = TIFFTileSize(t);
        std::vector<uchar> tile(size_t(tileSize), 0);
        // Bytes per pixel, exact only when a pixel fills whole bytes. For 8-bit RGB it is 3, so
        // row y starts at y * 48 in the tile, and the cells right of and below the picture stay 0.
        const int bpp = samples * p.bits / 8;
        for (int y = 0; y < h; ++y) {
            const std::vector<uchar> r = rowBytes(y);
            std::memcpy(tile.data() + y * 16 * bpp, r.data(), r.size());
        }
        TIFFWriteTile(t, tile.data(), 0, 0, 0, 0);
    } else {
        // JPEG strips must hold a multiple of 8 rows, so the seven rows form one strip. Other
        // codecs get 3 rows per strip, which splits the picture into strips of 3, 3 and 1 rows and
        // tests a short last strip.
        TIFFSetField(t, TIFFTAG_ROWSPERSTRIP, p.compression == COMPRESSION_JPEG ? 8 : 3);
        for (int y = 0; y < h; ++y) {
            std::vector<uchar> r = rowBytes(y);
            TIFFWriteScanline(t, r.data(), uint32_t(y), 0);
        }
    }
    // Ends this page and gives libtiff a fresh directory, so the next call starts without this
    // page's tags.
    TIFFWriteDirectory(t);
}

// Pages are written in vector order and become the file's chain of directories. The page count is
// passed on so that a single page gets no page number tag.
void writeTiff(const char* name, const std::vector<TiffPage>& pages) {
    TIFF* t = TIFFOpen(path(name).toLocal8Bit().constData(), "w");
    for (size_t i = 0; i < pages.size(); ++i)
        writeTiffPage(t, pages[i], int(i), int(pages.size()));
    TIFFClose(t);
}

// --- GIF --------------------------------------------------------------------------------

ColorMapObject* palette16Map() {
    // giflib wants a power of two as the colour count and copies the array, so a local one will
    // do. The caller owns the returned map and frees it.
    GifColorType colors[16];
    for (int i = 0; i < 16; ++i)
        colors[i] = {GifByteType(red(Palette16(i))), GifByteType(green(Palette16(i))),
                     GifByteType(blue(Palette16(i)))};
    return GifMakeMapObject(16, colors);
}

// Writes one frame using the global colour map, as no local map is passed. index receives
// coordinates relative to the frame's own corner, not to the screen.
void putFrame(GifFileType* g, int left, int top, int w, int h, bool interlace,
              const std::function<int(int, int)>& index) {
    EGifPutImageDesc(g, left, top, w, h, interlace, nullptr);
    std::vector<GifPixelType> line(static_cast<size_t>(w));
    auto put = [&](int y) {
        for (int x = 0; x < w; ++x)
            line[x] = GifPixelType(index(x, y));
        EGifPutLine(g, line.data(), w);
    };
    if (interlace) {
        // giflib sets the interlace flag but leaves the row order to the caller. For a height of 7
        // the passes send row 0, then 4, then 2 and 6, then 1, 3 and 5.
        const int offsets[4] = {0, 4, 2, 1}, steps[4] = {8, 8, 4, 2};
        for (int pass = 0; pass < 4; ++pass)
            for (int y = offsets[pass]; y < h; y += steps[pass])
                put(y);
    } else {
        for (int y = 0; y < h; ++y)
            put(y);
    }
}

// The block applies to the next image in the file, so it must come directly before the putFrame()
// it describes. The delay of 10 is in hundredths of a second, and NO_TRANSPARENT_COLOR leaves the
// transparency flag clear.
void putControl(GifFileType* g, int disposal, int transparent) {
    GraphicsControlBlock gcb{disposal, false, 10, transparent};
    GifByteType ext[4];
    const size_t len = EGifGCBToExtension(&gcb, ext);
    EGifPutExtension(g, GRAPHICS_EXT_FUNC_CODE, int(len), ext);
}

// Each index equals its grey level, so Grey(x, y) can serve as a pixel index. Its largest value is
// 12 * 17 + 6 * 6 = 240, within the map.
ColorMapObject* greyMap() {
    GifColorType colors[256];
    for (int i = 0; i < 256; ++i)
        colors[i] = {GifByteType(i), GifByteType(i), GifByteType(i)};
    return GifMakeMapObject(256, colors);
}

void writeGif(const char* name, bool interlace, bool animated, bool grey = false) {
    int err = 0;
    GifFileType* g = EGifOpenFileName(path(name).toLocal8Bit().constData(), false, &err);
    // Selects the GIF89a signature that the control blocks require. It must precede the screen
    // descriptor, because the signature is written along with it.
    EGifSetGifVersion(g, true);
    ColorMapObject* map = grey ? greyMap() : palette16Map();
    EGifPutScreenDesc(g, kWidth, kHeight, 8, 0, map);
    if (animated)
        putControl(g, DISPOSAL_UNSPECIFIED, NO_TRANSPARENT_COLOR);
    if (grey)
        putFrame(g, 0, 0, kWidth, kHeight, interlace, [](int x, int y) { return Grey(x, y); });
    else
        putFrame(g, 0, 0, kWidth, kHeight, interlace, Index16);
    if (animated) {
        // Frames 1 to 4: a 3 x 3 square of colour k at column 2k, row 1, with a transparent
        // centre; frame 2 is cleared to the background before frame 3 is drawn.
        for (int k = 1; k <= 4; ++k) {
            // Index 15 is transparent and cannot clash with the square colours 1 to 4.
            // Neighbouring squares share a column: frame 1 covers columns 2 to 4 and frame 2
            // covers 4 to 6, so a decoder that gets disposal or drawing order wrong gives
            // different pixels.
            putControl(g, k == 2 ? DISPOSE_BACKGROUND : DISPOSE_DO_NOT, 15);
            putFrame(g, 2 * k, 1, 3, 3, false,
                     [k](int x, int y) { return x == 1 && y == 1 ? 15 : k; });
        }
    }
    // giflib made its own copy of the map for the screen descriptor, so this one is still ours to
    // free.
    GifFreeMapObject(map);
    EGifCloseFile(g, &err);
}

// --- BMP --------------------------------------------------------------------------------

struct BmpOptions {
    // Supported depths are 1, 4, 8, 16, 24 and 32; up to 8 the file gets a palette.
    int bpp = 24;
    // The value stored in the header: 0 for plain rows, 1 for 8-bit run lengths, 2 for 4-bit run
    // lengths and 3 for bit fields. It has to agree with bpp, and 3 goes with a filled masks list.
    int compression = 0;
    bool topDown = false;
    bool core = false;           // OS/2 12-byte header
    // Either empty or exactly three masks in the order red, green, blue, since the data offset
    // reserves 12 bytes for them. Their values are copied to the file but do not steer the
    // packing, which has one fixed layout for 16 bits and one for 32.
    std::vector<quint32> masks;  // bit fields
    bool grey = false;           // 8 bits with the 256 grey levels as palette
};

BmpOptions bmp(int bpp, int compression = 0, bool topDown = false, bool core = false,
               std::vector<quint32> masks = {}) {
    BmpOptions o;
    o.bpp = bpp;
    o.compression = compression;
    o.topDown = topDown;
    o.core = core;
    o.masks = std::move(masks);
    return o;
}

// Builds the pixel data first, because the headers at the front need its size, and then assembles
// headers, masks, palette and pixels.
QByteArray writeBmp(const BmpOptions& o) {
    const int w = kWidth, h = kHeight;
    const bool paletted = o.bpp <= 8;
    const int paletteCount = paletted ? (o.grey ? 256 : o.bpp == 1 ? 2 : 16) : 0;
    const int entry = o.core ? 3 : 4;
    const int infoSize = o.core ? 12 : 40;
    const int maskBytes = o.masks.empty() ? 0 : 12;
    // Start of the pixels: 14 bytes of file header plus everything up to the end of the palette.
    // The 8-bit fixture gives 14 + 40 + 0 + 16 * 4 = 118, the 24-bit one with the short header 14
    // + 12 = 26. It must match what is appended below.
    const int offset = 14 + infoSize + maskBytes + paletteCount * entry;

    // At 1 bit the palette is black first and white second, so black pixels are 0, the reverse of
    // the TIFF and P4 bitmaps.
    auto index = [&](int x, int y) {
        return o.grey ? Grey(x, y) : o.bpp == 1 ? (Black(x, y) ? 0 : 1) : Index16(x, y);
    };
    QByteArray pixels;
    // Rows are padded to a multiple of 4 bytes. Thirteen pixels take 4 bytes at 1 bit, 8 at 4
    // bits, 16 at 8 bits and 40 at 24 bits.
    const int stride = ((w * o.bpp + 31) / 32) * 4;
    if (o.compression == 1 || o.compression == 2) {
        for (int fy = 0; fy < h; ++fy) {
            // Compressed rows are stored bottom-up regardless of topDown, as the format has no
            // top-down form for them.
            const int y = h - 1 - fy;
            int x = 0;
            if (o.compression == 1) {
                // Absolute mode for the first four pixels, then runs of one pixel.
                pixels.append(char(0));
                // A count of 0 followed by 3 or more introduces that many literal pixels. Such a
                // block must fill an even number of bytes, and four pixels need no padding.
                pixels.append(char(4));
                for (; x < 4; ++x)
                    pixels.append(char(index(x, y)));
            }
            for (; x < w; ++x) {
                // A run of length 1. In 4-bit files a run byte holds two alternating pixels and
                // the first is the high half, hence the shift by 4.
                pixels.append(char(1));
                pixels.append(char(o.compression == 1 ? index(x, y) : index(x, y) << 4));
            }
            // The pair 0, 0 ends a row, the last one included; the pair 0, 1 after the loop ends
            // the bitmap.
            pixels.append(char(0));
            pixels.append(char(0));
        }
        pixels.append(char(0));
        pixels.append(char(1));
    } else {
        for (int fy = 0; fy < h; ++fy) {
            const int y = o.topDown ? fy : h - 1 - fy;
            QByteArray row(stride, 0);
            for (int x = 0; x < w; ++x) {
                const quint32 c = Rgb(x, y);
                switch (o.bpp) {
                    case 1:
                    case 4:
                    case 8: {
                        // Same packing as packedRow(), leftmost pixel in the highest bits, but
                        // into a row that already includes the 4-byte padding.
                        const int bitPos = x * o.bpp;
                        row[bitPos / 8] =
                            char(row[bitPos / 8] | (index(x, y) << (8 - o.bpp - bitPos % 8)));
                        break;
                    }
                    case 16: {
                        // Without masks the layout is 5-5-5 with the top bit clear, otherwise
                        // 5-6-5. The first pixel is red 10, green 15, blue 230: 5-5-5 gives 1, 1,
                        // 28 or 0x043C, and 5-6-5 gives 1, 3, 28 or 0x087C. The dropped low bits
                        // mean a decoder can match the pattern only approximately.
                        quint32 v;
                        if (o.masks.empty())
                            v = ((red(c) >> 3) << 10) | ((green(c) >> 3) << 5) | (blue(c) >> 3);
                        else
                            v = ((red(c) >> 3) << 11) | ((green(c) >> 2) << 5) | (blue(c) >> 3);
                        row[2 * x] = char(v & 0xFF);
                        row[2 * x + 1] = char(v >> 8);
                        break;
                    }
                    case 24:
                        row[3 * x] = char(blue(c));
                        row[3 * x + 1] = char(green(c));
                        row[3 * x + 2] = char(red(c));
                        break;
                    case 32:
                        // In both layouts one byte per pixel belongs to no colour and is filled
                        // with a non-zero value, so a decoder that mixes it into the result no
                        // longer matches the pattern.
                        if (o.masks.empty()) {
                            row[4 * x] = char(blue(c));
                            row[4 * x + 1] = char(green(c));
                            row[4 * x + 2] = char(red(c));
                            row[4 * x + 3] = char(0x55);
                        } else {
                            // Masks R 0xFF000000, G 0x00FF0000, B 0x0000FF00.
                            row[4 * x] = char(0x77);
                            row[4 * x + 1] = char(blue(c));
                            row[4 * x + 2] = char(green(c));
                            row[4 * x + 3] = char(red(c));
                        }
                        break;
                }
            }
            pixels.append(row);
        }
    }
    QByteArray b("BM");
    le32(b, quint32(offset + pixels.size()));
    le32(b, 0);
    le32(b, quint32(offset));
    le32(b, quint32(infoSize));
    if (o.core) {
        // The short header stores 16-bit sizes and has no compression or mask fields, so core goes
        // only with plain rows and an empty masks list.
        le16(b, quint32(w));
        le16(b, quint32(h));
        le16(b, 1);
        le16(b, quint32(o.bpp));
    } else {
        le32(b, quint32(w));
        // A negative height marks top-down rows: -7 is stored as 0xFFFFFFF9. The sign must agree
        // with the row order chosen above.
        le32(b, quint32(o.topDown ? -h : h));
        le16(b, 1);
        le16(b, quint32(o.bpp));
        le32(b, quint32(o.compression));
        le32(b, quint32(pixels.size()));
        le32(b, 2835);
        le32(b, 2835);
        le32(b, quint32(paletteCount));
        le32(b, 0);
        // The masks sit behind the 40-byte header and are not part of infoSize, but they are
        // counted in offset.
        for (quint32 m : o.masks)
            le32(b, m);
    }
    for (int i = 0; i < paletteCount; ++i) {
        const quint32 c = o.grey       ? 0xFF000000u | quint32(i) * 0x010101u
                          : o.bpp == 1 ? (i == 0 ? 0xFF000000u : 0xFFFFFFFFu)
                                       : Palette16(i);
        // Entries are stored blue, green, red, followed by a zero byte that the short header's
        // 3-byte entries leave out.
        b.append(char(blue(c)));
        b.append(char(green(c)));
        b.append(char(red(c)));
        if (!o.core)
            b.append(char(0));
    }
    b.append(pixels);
    return b;
}

// --- Portable maps ----------------------------------------------------------------------

QByteArray writePnm(int kind, int maxval) {
    // kind is the digit of the magic number: 1 to 3 are text and 4 to 6 binary, for bitmap, grey
    // and colour in turn. The comment line makes readers prove that they skip comments between
    // header fields.
    QByteArray b = "P" + QByteArray::number(kind) + "\n# made for the tests\n" +
                   QByteArray::number(kWidth) + " " + QByteArray::number(kHeight) + "\n";
    // Bitmaps have no maximum value, so a line here would be read as pixel data.
    if (kind != 1 && kind != 4)
        b += QByteArray::number(maxval) + "\n";
    const bool rgb = kind == 3 || kind == 6;
    // Multiplying by 257 maps 255 to exactly 65535, so 16-bit files show the same colours. Any
    // other maxval leaves the samples unscaled.
    auto sample = [&](int v8) { return maxval == 65535 ? v8 * 257 : v8; };
    for (int y = 0; y < kHeight; ++y) {
        if (kind == 4) {
            // Rows of a P4 file start on a byte boundary, so 13 pixels take 2 bytes with 3 unused
            // bits. A 1 is black.
            const std::vector<uchar> r =
                packedRow(y, 1, [](int x, int yy) { return Black(x, yy) ? 1 : 0; });
            b.append(reinterpret_cast<const char*>(r.data()), int(r.size()));
            continue;
        }
        for (int x = 0; x < kWidth; ++x) {
            std::vector<int> values;
            if (kind == 1)
                values = {Black(x, y) ? 1 : 0};
            else if (rgb)
                values = {sample(Red(x, y)), sample(Green(x, y)), sample(Blue(x, y))};
            else
                values = {sample(Grey(x, y))};
            for (int v : values) {
                if (kind <= 3) {
                    // P1 digits may stand without separators, which is tested here; other text
                    // samples need the space or their numbers would run together.
                    b += QByteArray::number(v) + (kind == 1 ? "" : " ");
                } else if (maxval > 255) {
                    // Samples take two bytes, high byte first, as soon as maxval exceeds 255.
                    be16(b, quint32(v));
                } else {
                    b.append(char(v));
                }
            }
        }
        if (kind <= 3)
            b += "\n";
    }
    return b;
}

// --- Photoshop --------------------------------------------------------------------------

QByteArray packBits(const QByteArray& row) {
    // Literal runs only broken by repeats of three or more: enough to exercise both codes.
    QByteArray out;
    // Invariant: everything before i has been coded. Each turn of the loop consumes at least one
    // byte, and an empty row gives an empty result.
    int i = 0;
    while (i < row.size()) {
        int run = 1;
        while (i + run < row.size() && run < 128 && row[i + run] == row[i])
            ++run;
        if (run >= 3) {
            // A repeat of n bytes is coded as 1 - n in a signed byte: 3 gives 0xFE and the limit
            // of 128 gives 0x81. The value 0x80, which stands for no operation, cannot occur.
            out.append(char(1 - run));
            out.append(row[i]);
            i += run;
            continue;
        }
        int lit = 0;
        while (i + lit < row.size() && lit < 128) {
            // Stops the literal where three equal bytes begin, so the next turn can code them as a
            // repeat. At lit 0 this cannot be true, as run would have been 3 or more, so a literal
            // has at least one byte. For A A A B C the output is FE A 01 B C.
            if (i + lit + 2 < row.size() && row[i + lit] == row[i + lit + 1] &&
                row[i + lit] == row[i + lit + 2])
                break;
            ++lit;
        }
        out.append(char(lit - 1));
        out.append(row.mid(i, lit));
        i += lit;
    }
    return out;
}

// The values go straight into the file header as the colour mode, so they must not be renumbered.
enum class PsdMode { Bitmap = 0, Grey = 1, Indexed = 2, Rgb = 3, Cmyk = 4 };

// Writes the sections in file order: header, colour mode data, empty resources and layers, then
// the merged image. depth must be 1 for Bitmap and 8 or 16 for the other modes; depth 16 repeats
// each byte, giving v * 257.
QByteArray writePsd(PsdMode mode, int depth, bool rle) {
    const int channels = mode == PsdMode::Rgb ? 3 : mode == PsdMode::Cmyk ? 4 : 1;
    QByteArray b("8BPS");
    be16(b, 1);
    b.append(QByteArray(6, 0));
    be16(b, quint32(channels));
    be32(b, kHeight);
    be32(b, kWidth);
    be16(b, quint32(depth));
    be16(b, quint32(mode));
    if (mode == PsdMode::Indexed) {
        be32(b, 768);
        // The palette is planar: 256 reds, then 256 greens, then 256 blues. Entries past 15 stay
        // black and no pixel uses them.
        QByteArray pal(768, 0);
        for (int i = 0; i < 16; ++i) {
            pal[i] = char(red(Palette16(i)));
            pal[256 + i] = char(green(Palette16(i)));
            pal[512 + i] = char(blue(Palette16(i)));
        }
        b.append(pal);
    } else {
        be32(b, 0);
    }
    be32(b, 0);  // image resources
    be32(b, 0);  // layers
    be16(b, rle ? 1 : 0);
    // Rows are collected before anything is written because the packed lengths of all rows precede
    // the first row's data. They are planar, with all rows of one channel before the next.
    std::vector<QByteArray> rows;
    for (int c = 0; c < channels; ++c) {
        for (int y = 0; y < kHeight; ++y) {
            QByteArray row;
            if (mode == PsdMode::Bitmap) {
                const std::vector<uchar> r =
                    packedRow(y, 1, [](int x, int yy) { return Black(x, yy) ? 1 : 0; });
                row = QByteArray(reinterpret_cast<const char*>(r.data()), int(r.size()));
            } else {
                for (int x = 0; x < kWidth; ++x) {
                    int v = 0;
                    switch (mode) {
                        case PsdMode::Grey:
                            v = Grey(x, y);
                            break;
                        case PsdMode::Indexed:
                            v = Index16(x, y);
                            break;
                        case PsdMode::Rgb:
                            v = c == 0 ? Red(x, y) : c == 1 ? Green(x, y) : Blue(x, y);
                            break;
                        case PsdMode::Cmyk:
                            // Inverted ink with no black: the stored values are R, G, B, 255.
                            v = c == 0   ? Red(x, y)
                                : c == 1 ? Green(x, y)
                                : c == 2 ? Blue(x, y)
                                         : 255;
                            break;
                        default:
                            break;
                    }
                    row.append(char(v));
                    if (depth == 16)
                        row.append(char(v));
                }
            }
            rows.push_back(rle ? packBits(row) : row);
        }
    }
    // One 16-bit length per row and channel: an RGB file has 3 * 7 = 21 lengths, or 42 bytes.
    // Uncompressed files have no such table.
    if (rle)
        for (const QByteArray& r : rows)
            be16(b, quint32(r.size()));
    for (const QByteArray& r : rows)
        b.append(r);
    return b;
}

// --- Paint Shop Pro ---------------------------------------------------------------------

QByteArray pspRle(const QByteArray& data) {
    QByteArray out;
    int i = 0;
    while (i < data.size()) {
        // A run byte is 128 plus the length, so the limit of 127 keeps it within 255. A lone byte
        // becomes a literal of length 1, and neighbouring lone bytes are not merged: A A B gives
        // 82 A 01 B.
        int run = 1;
        while (i + run < data.size() && run < 127 && data[i + run] == data[i])
            ++run;
        if (run >= 2) {
            out.append(char(128 + run));
            out.append(data[i]);
            i += run;
        } else {
            out.append(char(1));
            out.append(data[i]);
            ++i;
        }
    }
    return out;
}

// Wraps data in a block header. Up to major version 3 the header also holds the length of the
// initial part, so it takes 14 bytes instead of 10; later versions give only the total. The marker
// contains a zero byte, hence its explicit length.
QByteArray pspBlock(int major, int id, const QByteArray& initial, const QByteArray& rest = {}) {
    QByteArray b("~BK\0", 4);
    le16(b, quint32(id));
    if (major <= 3)
        le32(b, quint32(initial.size()));
    le32(b, quint32(initial.size() + rest.size()));
    return b + initial + rest;
}

struct PspLayer {
    // Position in the image. Layers may be smaller than the image, and the callbacks below are
    // asked only for pixels inside this rectangle.
    QRect rect;
    int opacity = 255;
    // Must be set for 24-bit files, as index must be for 8-bit ones: calling an empty
    // std::function throws.
    std::function<quint32(int x, int y)> colour;  // image coordinates
    std::function<int(int x, int y)> index;       // 8-bit paletted files
    // An empty function means that the layer gets no transparency channel, which also lowers its
    // bitmap count from 2 to 1.
    std::function<int(int x, int y)> mask;        // transparency, or none
};

// Compresses one plane and wraps it in a channel block that records both the packed and the raw
// size. Compression 0 stores the plane as it is, 1 uses pspRle() and 2 a zlib stream. The
// compression must equal the one in the file's attributes.
QByteArray pspChannel(int major, int compression, int bitmapType, int channelType,
                      const QByteArray& raw) {
    QByteArray packed = raw;
    if (compression == 1) {
        packed = pspRle(raw);
    } else if (compression == 2) {
        // On entry len is the capacity, a bound that zlib guarantees to be enough; on return it is
        // the real length, to which the buffer is cut.
        uLongf len = compressBound(uLong(raw.size()));
        QByteArray z(int(len), 0);
        compress(reinterpret_cast<Bytef*>(z.data()), &len,
                 reinterpret_cast<const Bytef*>(raw.constData()), uLong(raw.size()));
        packed = z.left(int(len));
    }
    QByteArray info;
    // From version 4 on, the information starts with its own length: 4 + 4 + 4 + 2 + 2 = 16 bytes,
    // counting this field.
    if (major >= 4)
        le32(info, 16);
    le32(info, quint32(packed.size()));
    le32(info, quint32(raw.size()));
    le16(info, quint32(bitmapType));
    le16(info, quint32(channelType));
    return pspBlock(major, 5, info, packed);
}

QByteArray writePsp(int major, int compression, int bitDepth, const std::vector<PspLayer>& layers) {
    // The signature text is 27 bytes long, and the five zeros after it fill a 32-byte field in
    // front of the version numbers.
    QByteArray b("Paint Shop Pro Image File\n\x1a", 27);
    b.append(QByteArray(5, 0));
    le16(b, quint32(major));
    le16(b, 0);

    QByteArray attr;
    // The length of this chunk including itself. A field added to or removed from attr must change
    // the 46 as well, while version 3 has no such length.
    if (major >= 4)
        le32(attr, 46);
    le32(attr, kWidth);
    le32(attr, kHeight);
    attr.append(QByteArray(8, 0));  // resolution
    attr.append(char(1));
    le16(attr, quint32(compression));
    le16(attr, quint32(bitDepth));
    le16(attr, bitDepth == 24 ? 3 : 1);
    le32(attr, bitDepth == 24 ? 1u << 24 : 256);
    attr.append(char(0));
    le32(attr, 0);
    le32(attr, 0);
    le16(attr, quint32(layers.size()));
    if (major >= 4)
        le32(attr, 1);
    b += pspBlock(major, 0, attr);

    // The palette has its own block and comes before the layers. From version 4 on it starts with
    // a chunk length of 8, which covers that length and the entry count but not the colours.
    if (bitDepth == 8) {
        QByteArray pal;
        if (major >= 4)
            le32(pal, 8);
        le32(pal, 16);
        for (int i = 0; i < 16; ++i) {
            pal.append(char(blue(Palette16(i))));
            pal.append(char(green(Palette16(i))));
            pal.append(char(red(Palette16(i))));
            pal.append(char(0));
        }
        b += pspBlock(major, 2, pal);
    }

    // Gathers the finished layer blocks, which are then wrapped in one enclosing block. Later
    // layers lie above earlier ones.
    QByteArray bank;
    for (const PspLayer& l : layers) {
        const int w = l.rect.width(), h = l.rect.height();
        // Planes have one byte per pixel and rows padded to 4 bytes: a layer 13 wide uses 16 bytes
        // per row, one 5 wide uses 8.
        const int stride = ((w * 8 + 31) / 32) * 4;
        // Samples a callback over the layer into one padded plane. The callbacks expect image
        // coordinates, so the corner of the layer is added; padding bytes stay 0.
        auto plane = [&](const std::function<int(int, int)>& value) {
            QByteArray raw(stride * h, 0);
            for (int y = 0; y < h; ++y)
                for (int x = 0; x < w; ++x)
                    raw[y * stride + x] = char(value(l.rect.left() + x, l.rect.top() + y));
            return raw;
        };
        QByteArray info;
        const QByteArray name("Layer");
        // The file stores exclusive right and bottom edges while QRect::right() and bottom() are
        // inclusive, hence the + 1. The patch layer at 3, 2 with size 5 x 3 is written as 3, 2, 8,
        // 5.
        auto rect = [&](QByteArray& a) {
            le32(a, quint32(l.rect.left()));
            le32(a, quint32(l.rect.top()));
            le32(a, quint32(l.rect.right() + 1));
            le32(a, quint32(l.rect.bottom() + 1));
        };
        if (major >= 4) {
            // Newer versions store the length and then the name; version 3 has a fixed field of
            // 256 bytes padded with zeros.
            le16(info, quint32(name.size()));
            info += name;
        } else {
            QByteArray fixed(256, 0);
            fixed.replace(0, name.size(), name);
            info += fixed;
        }
        info.append(char(major >= 4 ? 1 : 0));  // raster layer
        rect(info);
        rect(info);
        info.append(char(l.opacity));
        info.append(char(0));  // normal blend
        info.append(char(1));  // visible
        info.append(char(0));
        info.append(char(0));
        info.append(QByteArray(32, 0));  // mask rectangles
        info.append(QByteArray(3, 0));
        le16(info, 5);
        info.append(QByteArray(40, 0));  // blend ranges
        QByteArray channels;
        int channelCount = 0;
        if (bitDepth == 24) {
            // The channel number doubles as the type written to the file: 1 red, 2 green, 3 blue.
            // 8-bit files have a single channel of type 0 that holds the indexes.
            for (int c = 1; c <= 3; ++c) {
                channels += pspChannel(major, compression, 0, c, plane([&](int x, int y) {
                                           const quint32 v = l.colour(x, y);
                                           return c == 1 ? red(v) : c == 2 ? green(v) : blue(v);
                                       }));
                ++channelCount;
            }
        } else {
            channels += pspChannel(major, compression, 0, 0, plane(l.index));
            ++channelCount;
        }
        if (l.mask) {
            channels += pspChannel(major, compression, 1, 0, plane(l.mask));
            ++channelCount;
        }
        QByteArray body;
        if (major >= 4) {
            QByteArray chunk;
            // Newer versions split the layer header into two chunks, each led by a length that
            // includes its own 4 bytes: the layer information, then 8 bytes with the bitmap and
            // channel counts. Version 3 runs the same fields together without lengths.
            le32(chunk, quint32(info.size() + 4));
            body += chunk + info;
            QByteArray bitmapInfo;
            le32(bitmapInfo, 8);
            le16(bitmapInfo, l.mask ? 2 : 1);
            le16(bitmapInfo, quint32(channelCount));
            body += bitmapInfo;
        } else {
            body += info;
            le16(body, l.mask ? 2 : 1);
            le16(body, quint32(channelCount));
        }
        // body is passed as the initial part and the channel blocks as the rest, so a version 3
        // header can tell where the channels begin.
        bank += pspBlock(major, 4, body, channels);
    }
    b += pspBlock(major, 3, QByteArray(), bank);
    return b;
}

}  // namespace

// Takes exactly one argument, the output folder, and creates it if needed. The fixtures are
// independent of each other except for the renamed JPEG copy, which needs the baseline file first.
int main(int argc, char** argv) {
    if (argc != 2) {
        std::fprintf(stderr, "usage: %s OUTPUT-FOLDER\n", argv[0]);
        return 2;
    }
    g_dir = QString::fromLocal8Bit(argv[1]);
    QDir().mkpath(g_dir);
    const QImage rgb = Image(Kind::Rgb);

    writeJpeg("jpeg-baseline.jpg", JpegKind::Baseline, rgb);
    writeJpeg("jpeg-progressive.jpg", JpegKind::Progressive, rgb);
    writeJpeg("jpeg-grey.jpg", JpegKind::Grey, Image(Kind::Grey));
    writeJpeg("jpeg-cmyk.jpg", JpegKind::Cmyk, rgb);
    // Stored as the camera saw it: orientation 6 means "turn a quarter clockwise to view".
    writeJpeg("jpeg-exif6.jpg", JpegKind::Baseline, rgb.transformed(QTransform().rotate(-90)), 6);
    // The stored image is turned by the inverse of the viewing rotation, so that applying the tag
    // gives back the upright pattern. Orientations 6 and 8 swap the sides to 7 x 13; this one
    // keeps them.
    writeJpeg("jpeg-exif3.jpg", JpegKind::Baseline, rgb.transformed(QTransform().rotate(180)), 3);
    writeJpeg("jpeg-exif8.jpg", JpegKind::Baseline, rgb.transformed(QTransform().rotate(90)), 8);
    // QFile::copy does not overwrite, so a copy from an earlier run has to go first. The result is
    // a JPEG under a PNG name, for testing detection by content instead of suffix.
    QFile::remove(path("jpeg-named.png"));
    QFile::copy(path("jpeg-baseline.jpg"), path("jpeg-named.png"));

    writePng("png-rgb8.png", PNG_COLOR_TYPE_RGB, 8, false, false,
             [](int y) { return rgbRow(y, 1, false); });
    writePng("png-rgba8.png", PNG_COLOR_TYPE_RGB_ALPHA, 8, false, false,
             [](int y) { return rgbRow(y, 1, true); });
    writePng("png-rgb16.png", PNG_COLOR_TYPE_RGB, 16, false, false,
             [](int y) { return rgbRow(y, 2, false); });
    writePng("png-interlaced.png", PNG_COLOR_TYPE_RGB, 8, true, false,
             [](int y) { return rgbRow(y, 1, false); });
    writePng("png-grey8.png", PNG_COLOR_TYPE_GRAY, 8, false, false, [](int y) {
        std::vector<uchar> r;
        for (int x = 0; x < kWidth; ++x)
            r.push_back(uchar(Grey(x, y)));
        return r;
    });
    writePng("png-grey16.png", PNG_COLOR_TYPE_GRAY, 16, false, false, [](int y) {
        std::vector<uchar> r;
        for (int x = 0; x < kWidth; ++x) {
            r.push_back(uchar(Grey(x, y)));
            r.push_back(uchar(Grey(x, y)));
        }
        return r;
    });
    writePng("png-grey1.png", PNG_COLOR_TYPE_GRAY, 1, false, false, [](int y) {
        // In a 1-bit grey PNG a 1 is white, so black pixels are written as 0, the opposite of the
        // P4 and Photoshop bitmaps.
        return packedRow(y, 1, [](int x, int yy) { return Black(x, yy) ? 0 : 1; });
    });
    writePng("png-palette4.png", PNG_COLOR_TYPE_PALETTE, 4, false, false,
             [](int y) { return packedRow(y, 4, Index16); });
    writePng("png-palette8-trns.png", PNG_COLOR_TYPE_PALETTE, 8, false, true,
             [](int y) { return packedRow(y, 8, Index16); });

    writeTiff("tiff-none.tif", {page(Kind::Rgb, 8, COMPRESSION_NONE)});
    writeTiff("tiff-lzw.tif", {page(Kind::Rgb, 8, COMPRESSION_LZW)});
    writeTiff("tiff-deflate.tif", {page(Kind::Rgb, 8, COMPRESSION_ADOBE_DEFLATE)});
    writeTiff("tiff-packbits.tif", {page(Kind::Rgb, 8, COMPRESSION_PACKBITS)});
    writeTiff("tiff-jpeg.tif", {page(Kind::Rgb, 8, COMPRESSION_JPEG)});
    writeTiff("tiff-tiled.tif", {page(Kind::Rgb, 8, COMPRESSION_ADOBE_DEFLATE, true)});
    writeTiff("tiff-rgb16.tif", {page(Kind::Rgb, 16, COMPRESSION_LZW)});
    writeTiff("tiff-cmyk.tif", {page(Kind::Rgb, 8, COMPRESSION_LZW, false, true)});
    writeTiff("tiff-grey8.tif", {page(Kind::Grey, 8, COMPRESSION_LZW)});
    writeTiff("tiff-grey16.tif", {page(Kind::Grey, 16, COMPRESSION_NONE)});
    writeTiff("tiff-palette8.tif", {page(Kind::Palette16, 8, COMPRESSION_PACKBITS)});
    writeTiff("tiff-palette4.tif", {page(Kind::Palette16, 4, COMPRESSION_NONE)});
    writeTiff("tiff-g3.fax", {page(Kind::Bilevel, 1, COMPRESSION_CCITTFAX3)});
    writeTiff("tiff-g4.tif", {page(Kind::Bilevel, 1, COMPRESSION_CCITTFAX4)});
    {
        TiffPage turned = page(Kind::Rgb, 8, COMPRESSION_LZW);
        turned.orientation = ORIENTATION_RIGHTTOP;  // 6: turn a quarter clockwise to view
        turned.stored = rgb.transformed(QTransform().rotate(-90));
        writeTiff("tiff-orientation6.tif", {turned});
        TiffPage flipped = page(Kind::Rgb, 8, COMPRESSION_NONE);
        flipped.orientation = ORIENTATION_BOTLEFT;  // 4: rows stored bottom-up
        // A vertical flip only: the first stored row is row 6 of the pattern, and the width and
        // height stay the same.
        flipped.stored = rgb.mirrored(false, true);
        writeTiff("tiff-orientation4.tif", {flipped});
    }
    // The pages differ in colour kind and compression, so a reader that returns the wrong page is
    // noticed at once.
    writeTiff("tiff-3pages.tif",
              {page(Kind::Rgb, 8, COMPRESSION_LZW), page(Kind::Grey, 8, COMPRESSION_ADOBE_DEFLATE),
               page(Kind::Bilevel, 1, COMPRESSION_CCITTFAX4)});
    {
        // A classic TIFF header whose first directory lies beyond the end of the file.
        QByteArray bad("II*\0", 4);
        le32(bad, 0x00100000);
        bad.append(QByteArray(24, 0));
        save("tiff-bad-offset.tif", bad);
    }

    writeGif("gif-single.gif", false, false);
    writeGif("gif-interlaced.gif", true, false);
    writeGif("gif-5frames.gif", false, true);
    writeGif("gif-grey.gif", true, false, true);

    save("bmp-1.bmp", writeBmp(bmp(1)));
    save("bmp-4.bmp", writeBmp(bmp(4)));
    save("bmp-8.bmp", writeBmp(bmp(8)));
    {
        BmpOptions grey = bmp(8);
        // bmp() has no parameter for this, so it is set by hand; it gives the file 256 palette
        // entries instead of 16.
        grey.grey = true;
        save("bmp-grey8.bmp", writeBmp(grey));
    }
    save("bmp-rle4.bmp", writeBmp(bmp(4, 2)));
    save("bmp-rle8.bmp", writeBmp(bmp(8, 1)));
    save("bmp-16.bmp", writeBmp(bmp(16)));
    // These masks must describe the 5-6-5 layout that writeBmp() packs for 16 bits, just as the
    // 32-bit masks below must match its byte order.
    save("bmp-16-565.bmp", writeBmp(bmp(16, 3, false, false, {0xF800, 0x07E0, 0x001F})));
    save("bmp-24.bmp", writeBmp(bmp(24)));
    save("bmp-24-topdown.bmp", writeBmp(bmp(24, 0, true)));
    save("bmp-24-core.bmp", writeBmp(bmp(24, 0, false, true)));
    save("bmp-32.bmp", writeBmp(bmp(32)));
    save("bmp-32-bitfields.bmp",
         writeBmp(bmp(32, 3, false, false, {0xFF000000, 0x00FF0000, 0x0000FF00})));

    save("pnm-p1.pbm", writePnm(1, 1));
    save("pnm-p2.pgm", writePnm(2, 255));
    save("pnm-p3.ppm", writePnm(3, 255));
    save("pnm-p4.pbm", writePnm(4, 1));
    save("pnm-p5.pgm", writePnm(5, 255));
    save("pnm-p6.ppm", writePnm(6, 255));
    save("pnm-p5-16.pgm", writePnm(5, 65535));
    save("pnm-p6-16.pnm", writePnm(6, 65535));

    save("psd-rgb8-raw.psd", writePsd(PsdMode::Rgb, 8, false));
    save("psd-rgb8-rle.psd", writePsd(PsdMode::Rgb, 8, true));
    save("psd-rgb16-rle.psd", writePsd(PsdMode::Rgb, 16, true));
    save("psd-grey8-rle.psd", writePsd(PsdMode::Grey, 8, true));
    save("psd-grey16-raw.pdd", writePsd(PsdMode::Grey, 16, false));
    save("psd-cmyk8-rle.psd", writePsd(PsdMode::Cmyk, 8, true));
    save("psd-indexed.psd", writePsd(PsdMode::Indexed, 8, false));
    save("psd-bitmap.psd", writePsd(PsdMode::Bitmap, 1, true));

    // Has both a colour and an index callback, so the same layer serves the 24-bit files and the
    // 8-bit palette file.
    const PspLayer full{QRect(0, 0, kWidth, kHeight), 255, Rgb, Index16, {}};
    save("psp-v3-rle.psp", writePsp(3, 1, 24, {full}));
    save("psp-v4-palette.psp", writePsp(4, 0, 8, {full}));
    // A second layer over columns 3..7, rows 2..4: opaque where x < 6, transparent beyond.
    const PspLayer patch{QRect(3, 2, 5, 3),
                         255,
                         [](int, int) { return 0xFF102030u; },
                         {},
                         [](int x, int) { return x < 6 ? 255 : 0; }};
    // Columns 3 to 5 of rows 2 to 4 must show the patch colour, while columns 6 and 7 let the
    // pattern beneath show through. Together the three files cover versions 3, 4 and 5 and the
    // three compression methods.
    save("psp-v5-lz77-layers.psp", writePsp(5, 2, 24, {full, patch}));
    return 0;
}
