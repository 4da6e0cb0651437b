// Decoding a 6000 x 8000 page, grey and colour, in every format the view meets: our
// decoder beside the plain library decoding into an RGBA buffer, Qt's own reader and libvips,
// all on the same files in the same run. The files are written once into
// $QUILLAN_BENCH_DIR (default /tmp/quillan-bench-pages).
#include <benchmark/benchmark.h>

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QImageReader>
#include <cstring>
#include <functional>
#include <memory>
#include <vector>

#include <gif_lib.h>
#include <jpeglib.h>
#include <png.h>
#include <tiffio.h>
#ifdef QUILLAN_HAVE_VIPS
#include <vips/vips.h>
#endif

#include "FileFormatList.h"
#include "GraphicExGraphic.h"
#include "SyntheticPage.h"

namespace {

// Files already in the folder are not checked against this size, so after a change here the old
// ones must be deleted.
constexpr int kWidth = 6000;
constexpr int kHeight = 8000;

// The folder is created on each call, which does nothing when it exists, so callers can write to
// the path at once.
QString benchDir() {
    const QString dir = qEnvironmentVariableIsSet("QUILLAN_BENCH_DIR")
                            ? qEnvironmentVariable("QUILLAN_BENCH_DIR")
                            : QStringLiteral("/tmp/quillan-bench-pages");
    QDir().mkpath(dir);
    return dir;
}

// Turns one row of 32-bit pixels into the tightly packed bytes the libraries take: R, G, B for
// colour, or a single byte for grey. A 6000-pixel row gives 18,000 or 6000 bytes.
std::vector<uchar> packed(const QImage& page, int y, bool colour) {
    std::vector<uchar> row(size_t(page.width()) * (colour ? 3 : 1));
    const quint32* p = reinterpret_cast<const quint32*>(page.constScanLine(y));
    for (int x = 0; x < page.width(); ++x) {
        if (colour) {
            row[3 * x] = uchar(p[x] >> 16);
            row[3 * x + 1] = uchar(p[x] >> 8);
            row[3 * x + 2] = uchar(p[x]);
        } else {
            // The three channels of a grey page are equal, so the lowest byte is the grey level.
            row[x] = uchar(p[x]);
        }
    }
    return row;
}

// Follows libjpeg's fixed order: error handler, create, destination, picture description,
// defaults, own settings, start, rows, finish.
void writeJpeg(const QString& file, const QImage& page, bool colour, bool progressive) {
    FILE* f = fopen(file.toLocal8Bit().constData(), "wb");
    jpeg_compress_struct c;
    jpeg_error_mgr err;
    c.err = jpeg_std_error(&err);
    jpeg_create_compress(&c);
    jpeg_stdio_dest(&c, f);
    c.image_width = JDIMENSION(page.width());
    c.image_height = JDIMENSION(page.height());
    c.input_components = colour ? 3 : 1;
    c.in_color_space = colour ? JCS_RGB : JCS_GRAYSCALE;
    // Derives the file's colour space and sampling from in_color_space, so that must be set first.
    // It also resets quality and scan settings, so those must follow it.
    jpeg_set_defaults(&c);
    jpeg_set_quality(&c, 90, TRUE);
    if (progressive)
        jpeg_simple_progression(&c);
    jpeg_start_compress(&c, TRUE);
    // The library advances next_scanline itself as it accepts rows; the loop has no counter of its
    // own.
    while (c.next_scanline < c.image_height) {
        std::vector<uchar> row = packed(page, int(c.next_scanline), colour);
        JSAMPROW r = row.data();
        jpeg_write_scanlines(&c, &r, 1);
    }
    jpeg_finish_compress(&c);
    jpeg_destroy_compress(&c);
    fclose(f);
}

// Writes eight bits a sample, not interlaced, with the library's default compression level.
void writePng(const QString& file, const QImage& page, bool colour) {
    FILE* f = fopen(file.toLocal8Bit().constData(), "wb");
    png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
    png_infop info = png_create_info_struct(png);
    png_init_io(png, f);
    png_set_IHDR(png, info, png_uint_32(page.width()), png_uint_32(page.height()), 8,
                 colour ? PNG_COLOR_TYPE_RGB : PNG_COLOR_TYPE_GRAY, PNG_INTERLACE_NONE,
                 PNG_COMPRESSION_TYPE_DEFAULT, PNG_FILTER_TYPE_DEFAULT);
    // The header must be complete and written before the first row.
    png_write_info(png, info);
    for (int y = 0; y < page.height(); ++y) {
        std::vector<uchar> row = packed(page, y, colour);
        png_write_row(png, row.data());
    }
    png_write_end(png, nullptr);
    png_destroy_write_struct(&png, &info);
    fclose(f);
}

// One writer for the three compressions. The compression tag has to be set before the JPEG and
// predictor tags, because libtiff knows those only once their codec is chosen.
void writeTiff(const QString& file, const QImage& page, bool colour, uint16_t compression) {
    TIFF* t = TIFFOpen(file.toLocal8Bit().constData(), "w");
    TIFFSetField(t, TIFFTAG_IMAGEWIDTH, page.width());
    TIFFSetField(t, TIFFTAG_IMAGELENGTH, page.height());
    TIFFSetField(t, TIFFTAG_BITSPERSAMPLE, 8);
    TIFFSetField(t, TIFFTAG_SAMPLESPERPIXEL, colour ? 3 : 1);
    TIFFSetField(t, TIFFTAG_PLANARCONFIG, PLANARCONFIG_CONTIG);
    TIFFSetField(t, TIFFTAG_COMPRESSION, compression);
    // Gives 8000 / 64 = 125 strips. JPEG strips need a multiple of the block height, 16 rows with
    // halved vertical chroma, which 64 satisfies.
    TIFFSetField(t, TIFFTAG_ROWSPERSTRIP, 64);
    if (compression == COMPRESSION_JPEG && colour) {
        // The file stores YCbCr, as JPEG usually does, while the colour mode lets the codec take
        // the RGB rows and convert them itself.
        TIFFSetField(t, TIFFTAG_PHOTOMETRIC, PHOTOMETRIC_YCBCR);
        TIFFSetField(t, TIFFTAG_JPEGCOLORMODE, JPEGCOLORMODE_RGB);
    } else {
        TIFFSetField(t, TIFFTAG_PHOTOMETRIC, colour ? PHOTOMETRIC_RGB : PHOTOMETRIC_MINISBLACK);
    }
    if (compression == COMPRESSION_JPEG)
        TIFFSetField(t, TIFFTAG_JPEGQUALITY, 90);
    // Stores each sample as the difference from its left neighbour, which makes smooth paper
    // compress better. Only these two codecs take the tag.
    if (compression == COMPRESSION_LZW || compression == COMPRESSION_ADOBE_DEFLATE)
        TIFFSetField(t, TIFFTAG_PREDICTOR, PREDICTOR_HORIZONTAL);
    // Rows go in from top to bottom, as compressed strips cannot be written in arbitrary order.
    for (int y = 0; y < page.height(); ++y) {
        std::vector<uchar> row = packed(page, y, colour);
        TIFFWriteScanline(t, row.data(), uint32_t(y), 0);
    }
    TIFFClose(t);
}

// Writes the 54 header bytes, a palette for grey pages only, then the rows from the bottom up.
void writeBmp(const QString& file, const QImage& page, bool colour) {
    const int bpp = colour ? 24 : 8;
    // Rows are padded to whole 32-bit words. At 24 bits, 6000 pixels come to exactly 18,000 bytes;
    // 5 pixels would need 15 bytes and take 16.
    const int stride = ((page.width() * bpp + 31) / 32) * 4;
    // 256 entries of four bytes, 1024 bytes in all; a 24-bit picture has none.
    const int palette = colour ? 0 : 256 * 4;
    QByteArray b;
    // Appends the bytes in the machine's own order, which matches the format on little-endian
    // machines.
    auto le32 = [&b](quint32 v) { b.append(reinterpret_cast<const char*>(&v), 4); };
    auto le16 = [&b](quint16 v) { b.append(reinterpret_cast<const char*>(&v), 2); };
    b.append("BM");
    // Total file size: for colour 54 + 0 + 18,000 * 8000 = 144,000,054 bytes.
    le32(quint32(54 + palette + stride * page.height()));
    le32(0);
    // Where the pixels start: byte 54 for colour, 1078 for grey.
    le32(quint32(54 + palette));
    le32(40);
    le32(quint32(page.width()));
    // A positive height tells readers that the bottom row comes first, which is why the loop below
    // counts down.
    le32(quint32(page.height()));
    le16(1);
    le16(quint16(bpp));
    le32(0);
    le32(quint32(stride * page.height()));
    le32(2835);
    le32(2835);
    le32(colour ? 0 : 256);
    le32(0);
    // Entry i is the grey level i in all three channels, so a pixel's byte is at once its index
    // and its brightness.
    for (int i = 0; i < (colour ? 0 : 256); ++i)
        le32(quint32(i) * 0x010101u);
    QFile f(file);
    f.open(QIODevice::WriteOnly);
    f.write(b);
    // Reused for each row. Padding bytes at its end are never written and stay zero.
    QByteArray row(stride, 0);
    for (int y = page.height() - 1; y >= 0; --y) {
        const quint32* p = reinterpret_cast<const quint32*>(page.constScanLine(y));
        for (int x = 0; x < page.width(); ++x) {
            if (colour) {
                // The format wants blue, green, red, the reverse of what packed() delivers, so the
                // row is built here.
                row[3 * x] = char(p[x]);
                row[3 * x + 1] = char(p[x] >> 8);
                row[3 * x + 2] = char(p[x] >> 16);
            } else {
                row[x] = char(p[x]);
            }
        }
        f.write(row);
    }
}

void writePnm(const QString& file, const QImage& page, bool colour) {
    QFile f(file);
    f.open(QIODevice::WriteOnly);
    // For a colour page the header reads P6, 6000 8000 and 255. Raw rows follow at once, without
    // padding.
    f.write(QStringLiteral("P%1\n%2 %3\n255\n")
                .arg(colour ? 6 : 5)
                .arg(page.width())
                .arg(page.height())
                .toLatin1());
    for (int y = 0; y < page.height(); ++y) {
        std::vector<uchar> row = packed(page, y, colour);
        f.write(reinterpret_cast<const char*>(row.data()), qint64(row.size()));
    }
}

// Colour is reduced to a fixed palette of 256 entries without dithering; grey pages keep every
// level.
void writeGif(const QString& file, const QImage& page, bool colour) {
    int err = 0;
    GifFileType* g = EGifOpenFileName(file.toLocal8Bit().constData(), false, &err);
    GifColorType colors[256];
    for (int i = 0; i < 256; ++i) {
        // Index bits are RRRGGGBB, each field stretched to 0 to 255. Index 250 has red 7, green 6
        // and blue 2, which gives 255, 218 and 170.
        if (colour)  // 3-3-2 levels
            colors[i] = {GifByteType(((i >> 5) & 7) * 255 / 7),
                         GifByteType(((i >> 2) & 7) * 255 / 7), GifByteType((i & 3) * 255 / 3)};
        else
            colors[i] = {GifByteType(i), GifByteType(i), GifByteType(i)};
    }
    ColorMapObject* map = GifMakeMapObject(256, colors);
    EGifPutScreenDesc(g, page.width(), page.height(), 8, 0, map);
    // No colour table of its own is given, so the frame uses the global one; plainGif relies on
    // that.
    EGifPutImageDesc(g, 0, 0, page.width(), page.height(), false, nullptr);
    std::vector<GifPixelType> line(static_cast<size_t>(page.width()));
    for (int y = 0; y < page.height(); ++y) {
        const quint32* p = reinterpret_cast<const quint32*>(page.constScanLine(y));
        for (int x = 0; x < page.width(); ++x) {
            const quint32 v = p[x];
            // Keeps the top three bits of red and green and the top two of blue. A pixel of 225,
            // 213, 190 gives 7, 6 and 2, so index 224 + 24 + 2 = 250.
            line[size_t(x)] =
                colour
                    ? GifPixelType((((v >> 21) & 7) << 5) | (((v >> 13) & 7) << 2) | ((v >> 6) & 3))
                    : GifPixelType(v & 0xFF);
        }
        EGifPutLine(g, line.data(), page.width());
    }
    // The screen descriptor took a copy of the map, so this one is still ours to free.
    GifFreeMapObject(map);
    EGifCloseFile(g, &err);
}

// One test file: its name with the kind appended, the format that selects the plain-library
// contender, and a writer already bound to colour and compression.
struct PageFile {
    QString name;
    QString format;  // jpeg, png, tiff, gif, bmp, pnm
    bool colour;
    std::function<void(const QString&, const QImage&)> write;
};

// Nine encodings, each in grey and colour, make 18 entries. Nothing is written yet.
std::vector<PageFile> pageFiles() {
    std::vector<PageFile> files;
    for (bool colour : {false, true}) {
        const QString kind = colour ? QStringLiteral("colour") : QStringLiteral("grey");
        // Captures by reference, as it is used only within this round. The writers passed to it
        // outlive the round and therefore capture colour by value.
        auto add = [&](const QString& name, const QString& format, auto write) {
            files.push_back({name + QLatin1Char('-') + kind, format, colour, write});
        };
        add(QStringLiteral("jpeg-baseline.jpg"), QStringLiteral("jpeg"),
            [colour](const QString& f, const QImage& p) { writeJpeg(f, p, colour, false); });
        add(QStringLiteral("jpeg-progressive.jpg"), QStringLiteral("jpeg"),
            [colour](const QString& f, const QImage& p) { writeJpeg(f, p, colour, true); });
        add(QStringLiteral("tiff-lzw.tif"), QStringLiteral("tiff"),
            [colour](const QString& f, const QImage& p) {
                writeTiff(f, p, colour, COMPRESSION_LZW);
            });
        add(QStringLiteral("tiff-deflate.tif"), QStringLiteral("tiff"),
            [colour](const QString& f, const QImage& p) {
                writeTiff(f, p, colour, COMPRESSION_ADOBE_DEFLATE);
            });
        add(QStringLiteral("tiff-jpeg.tif"), QStringLiteral("tiff"),
            [colour](const QString& f, const QImage& p) {
                writeTiff(f, p, colour, COMPRESSION_JPEG);
            });
        add(QStringLiteral("page.png"), QStringLiteral("png"),
            [colour](const QString& f, const QImage& p) { writePng(f, p, colour); });
        add(QStringLiteral("page.bmp"), QStringLiteral("bmp"),
            [colour](const QString& f, const QImage& p) { writeBmp(f, p, colour); });
        add(colour ? QStringLiteral("page.ppm") : QStringLiteral("page.pgm"), QStringLiteral("pnm"),
            [colour](const QString& f, const QImage& p) { writePnm(f, p, colour); });
        add(QStringLiteral("page.gif"), QStringLiteral("gif"),
            [colour](const QString& f, const QImage& p) { writeGif(f, p, colour); });
    }
    return files;
}

// Moves the kind in front of the extension, so that decoders and tools still see a normal file
// ending. The base name must contain no dot, as the split is made at the first one.
QString pathOf(const PageFile& p) {
    // "jpeg-baseline.jpg-grey" becomes "jpeg-baseline-grey.jpg".
    const QString base = p.name.section(QLatin1Char('.'), 0, 0);
    const QString rest = p.name.section(QLatin1Char('.'), 1);
    const QString ext = rest.section(QLatin1Char('-'), 0, 0);
    const QString kind = rest.section(QLatin1Char('-'), 1);
    return benchDir() + QLatin1Char('/') + base + QLatin1Char('-') + kind + QLatin1Char('.') + ext;
}

// Only a file's existence is checked, so later runs reuse what is there. After a change to a
// writer or to the synthetic page, the folder has to be emptied for it to take effect.
void ensureFiles(const std::vector<PageFile>& files) {
    QImage grey, colour;
    for (const PageFile& p : files) {
        const QString path = pathOf(p);
        if (QFile::exists(path))
            continue;
        // Each page is drawn when the first missing file needs it and is then kept for the others;
        // with all files present neither is drawn.
        QImage& page = p.colour ? colour : grey;
        if (page.isNull())
            page = SyntheticPage(kWidth, kHeight, p.colour);
        p.write(path, page);
    }
}

// --- the contenders -----------------------------------------------------------------------
// The plain-library anchors write into uninitialised memory, as a decoder would: zeroing the
// buffer first would cost them a whole extra pass and flatter us.

void ours(benchmark::State& state, const QString& path) {
    // The format list is set up once, outside the timing.
    TFileFormatList formats;
    formats.RegisterDefaultFormats();
    for (auto _ : state) {
        // Recognising the format from the content is timed with the decoding, and a new graphic
        // object each round means no earlier result is reused.
        const TGraphicClass cls = formats.GraphicFromContent(path);
        auto g = cls->create();
        const TLoadResult r = g->LoadFromFileByIndex(path, 0);
        if (!r) {
            state.SkipWithError("decode failed");
            // After SkipWithError the loop must be left; this benchmark is reported as an error
            // and the others still run.
            return;
        }
        benchmark::DoNotOptimize(g->Image().constBits());
    }
}

// Grey pages held as one byte per pixel.
void oursGrey8(benchmark::State& state, const QString& path) {
    TFileFormatList formats;
    formats.RegisterDefaultFormats();
    for (auto _ : state) {
        const TGraphicClass cls = formats.GraphicFromContent(path);
        auto g = cls->create();
        // Has to be set before loading, since it decides how the decoder stores the pixels.
        g->SetPreferGrayscale8(true);
        const TLoadResult r = g->LoadFromFileByIndex(path, 0);
        if (!r) {
            state.SkipWithError("decode failed");
            return;
        }
        benchmark::DoNotOptimize(g->Image().constBits());
    }
}

// A reader is made afresh each round because one that has read its picture does not start over.
// Formats without a Qt plugin on this machine are reported as skipped.
void qtReader(benchmark::State& state, const QString& path) {
    for (auto _ : state) {
        QImageReader reader(path);
        const QImage image = reader.read();
        if (image.isNull()) {
            state.SkipWithError("Qt cannot read this format here");
            return;
        }
        benchmark::DoNotOptimize(image.constBits());
    }
}

// Called inside the timed loop, so that file reading counts for the plain JPEG decoder as it does
// for the others.
QByteArray readAll(const QString& path) {
    QFile f(path);
    f.open(QIODevice::ReadOnly);
    return f.readAll();
}

void plainJpeg(benchmark::State& state, const QString& path) {
    for (auto _ : state) {
        const QByteArray data = readAll(path);
        jpeg_decompress_struct c;
        jpeg_error_mgr err;
        c.err = jpeg_std_error(&err);
        jpeg_create_decompress(&c);
        // The library reads from this buffer without copying it, so data must live until
        // decompression has finished.
        jpeg_mem_src(&c, reinterpret_cast<const uchar*>(data.constData()), data.size());
        jpeg_read_header(&c, TRUE);
        // An extension of libjpeg-turbo that writes four bytes a pixel directly. It must come
        // after the header is read, which sets a default, and before decompression starts.
        c.out_color_space = JCS_EXT_RGBA;
        jpeg_start_decompress(&c);
        // Output sizes are valid only once decompression has started. The page needs 6000 * 8000 *
        // 4 = 192,000,000 bytes.
        std::unique_ptr<uchar[]> rgba(new uchar[size_t(c.output_width) * c.output_height * 4]);
        while (c.output_scanline < c.output_height) {
            JSAMPROW r = rgba.get() + size_t(c.output_scanline) * c.output_width * 4;
            jpeg_read_scanlines(&c, &r, 1);
        }
        jpeg_finish_decompress(&c);
        jpeg_destroy_decompress(&c);
        benchmark::DoNotOptimize(rgba.get());
    }
}

void plainPng(benchmark::State& state, const QString& path) {
    for (auto _ : state) {
        png_image image;
        std::memset(&image, 0, sizeof image);
        image.version = PNG_IMAGE_VERSION;
        png_image_begin_read_from_file(&image, path.toLocal8Bit().constData());
        // Reading the header filled in the file's own format. Replacing it here asks for
        // conversion to RGBA, and PNG_IMAGE_SIZE below depends on it.
        image.format = PNG_FORMAT_RGBA;
        std::unique_ptr<uchar[]> rgba(new uchar[PNG_IMAGE_SIZE(image)]);
        // A row stride of 0 means rows packed without gaps. This call also releases the reader's
        // internal state.
        png_image_finish_read(&image, nullptr, rgba.get(), 0, nullptr);
        benchmark::DoNotOptimize(rgba.get());
    }
}

void plainTiff(benchmark::State& state, const QString& path) {
    // Applies to the whole process, so libtiff's warnings stay silent for the benchmarks that run
    // later too.
    TIFFSetWarningHandler(nullptr);
    for (auto _ : state) {
        TIFF* t = TIFFOpen(path.toLocal8Bit().constData(), "r");
        uint32_t w = 0, h = 0;
        TIFFGetField(t, TIFFTAG_IMAGEWIDTH, &w);
        TIFFGetField(t, TIFFTAG_IMAGELENGTH, &h);
        std::unique_ptr<uint32_t[]> rgba(new uint32_t[size_t(w) * h]);
        // The orientation is given because libtiff's plain RGBA call puts the bottom row first.
        // The final 1 makes it stop at the first error.
        TIFFReadRGBAImageOriented(t, w, h, rgba.get(), ORIENTATION_TOPLEFT, 1);
        TIFFClose(t);
        benchmark::DoNotOptimize(rgba.get());
    }
}

void plainGif(benchmark::State& state, const QString& path) {
    for (auto _ : state) {
        int err = 0;
        GifFileType* g = DGifOpenFileName(path.toLocal8Bit().constData(), &err);
        // Decodes the file into palette indices only; the loop below does the conversion to RGBA
        // that the other libraries do themselves.
        DGifSlurp(g);
        const SavedImage& frame = g->SavedImages[0];
        // The global table is enough, because writeGif gives the frame none of its own.
        const ColorMapObject* map = g->SColorMap;
        std::unique_ptr<uchar[]> rgba(new uchar[size_t(g->SWidth) * g->SHeight * 4]);
        // The frame fills the screen from its top left corner, so index i is the same pixel in the
        // frame and in the buffer.
        const size_t n = size_t(frame.ImageDesc.Width) * frame.ImageDesc.Height;
        for (size_t i = 0; i < n; ++i) {
            const GifColorType& c = map->Colors[frame.RasterBits[i]];
            rgba[4 * i] = c.Red;
            rgba[4 * i + 1] = c.Green;
            rgba[4 * i + 2] = c.Blue;
            rgba[4 * i + 3] = 255;
        }
        DGifCloseFile(g, &err);
        benchmark::DoNotOptimize(rgba.get());
    }
}

#ifdef QUILLAN_HAVE_VIPS
void vipsDecode(benchmark::State& state, const QString& path) {
    for (auto _ : state) {
        // Opening reads little more than the header. Sequential access lets the loader stream the
        // rows from top to bottom as they are asked for.
        VipsImage* in = vips_image_new_from_file(path.toLocal8Bit().constData(), "access",
                                                 VIPS_ACCESS_SEQUENTIAL, nullptr);
        if (!in) {
            state.SkipWithError(vips_error_buffer());
            // Libvips appends to its error text, so without this the next failure would repeat the
            // present message.
            vips_error_clear();
            return;
        }
        size_t size = 0;
        // Here the decoding really takes place. The pixels keep the loader's own bands and are not
        // expanded to RGBA.
        void* pixels = vips_image_write_to_memory(in, &size);
        benchmark::DoNotOptimize(pixels);
        g_free(pixels);
        g_object_unref(in);
    }
}
#endif

}  // namespace

int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    // Qt refuses images over 128 MB by default; a 6000 x 8000 page needs 192 MB.
    QImageReader::setAllocationLimit(1024);
#ifdef QUILLAN_HAVE_VIPS
    if (VIPS_INIT(argv[0]))
        return 1;
    vips_concurrency_set(2);
    // Without the cache every round decodes the file again and cannot reuse an earlier operation.
    vips_cache_set_max(0);
#endif
    const std::vector<PageFile> files = pageFiles();
    // All files must exist before the benchmarks run, so that no encoding falls into a
    // measurement.
    ensureFiles(files);
    for (const PageFile& p : files) {
        const QString path = pathOf(p);
        const std::string label = QFileInfo(path).fileName().toStdString();
        // The path and function are copied into the benchmark, which runs after this round's
        // variables are gone. Names come out as Decode/jpeg-baseline-grey.jpg/ours. Wall time
        // counts work on other threads, and each run lasts at least a second to steady slow
        // decodes.
        auto reg = [&](const char* who, void (*fn)(benchmark::State&, const QString&)) {
            benchmark::RegisterBenchmark(("Decode/" + label + "/" + who).c_str(),
                                         [fn, path](benchmark::State& s) { fn(s, path); })
                ->Unit(benchmark::kMillisecond)
                ->UseRealTime()
                ->MinTime(1.0);
        };
        reg("ours", ours);
        if (!p.colour)
            reg("ours-grey8", oursGrey8);
        // BMP and PNM match none of these branches and so have no plain-library contender.
        if (p.format == QLatin1String("jpeg"))
            reg("libjpeg-rgba", plainJpeg);
        else if (p.format == QLatin1String("png"))
            reg("libpng-rgba", plainPng);
        else if (p.format == QLatin1String("tiff"))
            reg("libtiff-rgba", plainTiff);
        else if (p.format == QLatin1String("gif"))
            reg("giflib-rgba", plainGif);
        reg("qt", qtReader);
#ifdef QUILLAN_HAVE_VIPS
        reg("vips", vipsDecode);
#endif
    }
    // Takes the benchmark options, such as a name filter, out of the arguments; it must precede
    // the run.
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
