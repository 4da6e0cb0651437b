// The quick PNG path (8-bit pages inflated in one go and unfiltered in place) gives the same
// bitmap as libpng for every colour type, every row filter and awkward widths, and leaves
// what it does not handle to libpng.
#include <QtTest>

#include <png.h>
#include <sys/resource.h>
#include <zlib.h>

#include "PngGraphic.h"

namespace {

// Writes a PNG with one row filter for every row (or libpng's own choice per row).
QByteArray writePng(int width, int height, int colorType, int filters, int depth = 8,
                    bool interlaced = false) {
    QByteArray out;
    png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
    png_infop info = png_create_info_struct(png);
    png_set_write_fn(
        png, &out,
        [](png_structp p, png_bytep data, size_t n) {
            static_cast<QByteArray*>(png_get_io_ptr(p))
                ->append(reinterpret_cast<char*>(data), qsizetype(n));
        },
        nullptr);
    png_set_IHDR(png, info, png_uint_32(width), png_uint_32(height), depth, colorType,
                 interlaced ? PNG_INTERLACE_ADAM7 : PNG_INTERLACE_NONE,
                 PNG_COMPRESSION_TYPE_DEFAULT, PNG_FILTER_TYPE_DEFAULT);
    png_color palette[256];
    for (int i = 0; i < 256; ++i)
        palette[i] = {png_byte(i), png_byte(255 - i), png_byte(i * 7)};
    if (colorType == PNG_COLOR_TYPE_PALETTE)
        png_set_PLTE(png, info, palette, 256);
    png_set_filter(png, 0, filters);
    // Small IDAT chunks, so that a page spans many of them.
    png_set_compression_buffer_size(png, 97);
    png_write_info(png, info);
    const int channels = colorType == PNG_COLOR_TYPE_RGB          ? 3
                         : colorType == PNG_COLOR_TYPE_RGB_ALPHA  ? 4
                         : colorType == PNG_COLOR_TYPE_GRAY_ALPHA ? 2
                                                                  : 1;
    const int rowBytes = (width * channels * depth + 7) / 8;
    std::vector<png_byte> image(static_cast<size_t>(rowBytes) * static_cast<size_t>(height));
    std::vector<png_bytep> rows(static_cast<size_t>(height));
    // Gradients with noise: every predictor matters somewhere.
    quint32 seed = 12345;
    for (int y = 0; y < height; ++y) {
        for (int i = 0; i < rowBytes; ++i) {
            seed = seed * 1103515245u + 12345u;
            image[size_t(y) * rowBytes + i] = png_byte((i * 3 + y * 5 + int((seed >> 16) % 23)));
        }
        rows[size_t(y)] = image.data() + size_t(y) * rowBytes;
    }
    png_write_image(png, rows.data());
    png_write_end(png, nullptr);
    png_destroy_write_struct(&png, &info);
    return out;
}

QImage decode(const QByteArray& bytes, bool quick, bool grey8) {
    TPNGGraphic g;
    g.SetCommonPathEnabled(quick);
    g.SetPreferGrayscale8(grey8);
    if (!g.LoadFromMemoryByIndex(reinterpret_cast<const uchar*>(bytes.constData()), bytes.size(),
                                 0))
        return QImage();
    return g.Image();
}

}  // namespace

class tst_PngFilters : public QObject {
    Q_OBJECT
private slots:
    void quickPathMatchesLibpng_data();
    void quickPathMatchesLibpng();
    void otherPagesStillDecode();
    void damageInTheImageDataFails();
    void hugeClaimFailsWithoutAllocating();
    void emptyImageDataFails();
    void paletteEdgeCases();
};

void tst_PngFilters::quickPathMatchesLibpng_data() {
    QTest::addColumn<int>("colorType");
    QTest::addColumn<int>("filters");
    QTest::addColumn<int>("width");
    QTest::addColumn<bool>("grey8");
    const std::pair<int, const char*> types[] = {{PNG_COLOR_TYPE_GRAY, "grey"},
                                                 {PNG_COLOR_TYPE_RGB, "rgb"},
                                                 {PNG_COLOR_TYPE_PALETTE, "palette"},
                                                 {PNG_COLOR_TYPE_GRAY_ALPHA, "grey+alpha"},
                                                 {PNG_COLOR_TYPE_RGB_ALPHA, "rgba"}};
    const std::pair<int, const char*> filters[] = {
        {PNG_FILTER_NONE, "none"}, {PNG_FILTER_SUB, "sub"},     {PNG_FILTER_UP, "up"},
        {PNG_FILTER_AVG, "avg"},   {PNG_FILTER_PAETH, "paeth"}, {PNG_ALL_FILTERS, "mixed"}};
    for (const auto& [type, typeName] : types)
        for (const auto& [filter, filterName] : filters)
            for (int width : {1, 5, 64, 37})
                QTest::addRow("%s %s w%d", typeName, filterName, width)
                    << type << filter << width << false;
    // Grey kept at one byte a pixel: rows as long as the bitmap's and slightly shorter.
    for (int width : {1, 3, 64, 66, 37})
        QTest::addRow("grey8 paeth w%d", width)
            << int(PNG_COLOR_TYPE_GRAY) << int(PNG_FILTER_PAETH) << width << true;
}

void tst_PngFilters::quickPathMatchesLibpng() {
    QFETCH(int, colorType);
    QFETCH(int, filters);
    QFETCH(int, width);
    QFETCH(bool, grey8);
    const QByteArray file = writePng(width, 23, colorType, filters);
    const QImage quick = decode(file, true, grey8);
    const QImage reference = decode(file, false, grey8);
    QVERIFY(!reference.isNull());
    QCOMPARE(quick.format(), reference.format());
    QCOMPARE(quick.size(), reference.size());
    for (int y = 0; y < quick.height(); ++y)
        QVERIFY2(std::memcmp(quick.constScanLine(y), reference.constScanLine(y),
                             size_t(quick.width() * (grey8 ? 1 : 4))) == 0,
                 qPrintable(QStringLiteral("row %1 differs").arg(y)));
}

void tst_PngFilters::otherPagesStillDecode() {
    // 16-bit, interlaced and 1-bit pages are libpng's; the result must not depend on the switch.
    for (const QByteArray& file : {writePng(9, 7, PNG_COLOR_TYPE_RGB, PNG_ALL_FILTERS, 16),
                                   writePng(9, 7, PNG_COLOR_TYPE_RGB, PNG_ALL_FILTERS, 8, true),
                                   writePng(9, 7, PNG_COLOR_TYPE_GRAY, PNG_FILTER_NONE, 1)}) {
        const QImage quick = decode(file, true, false);
        QVERIFY(!quick.isNull());
        QCOMPARE(quick, decode(file, false, false));
    }
}

void tst_PngFilters::damageInTheImageDataFails() {
    const QByteArray good = writePng(40, 30, PNG_COLOR_TYPE_RGB, PNG_ALL_FILTERS);
    const qsizetype idat = good.indexOf("IDAT");
    QVERIFY(idat > 0);
    QByteArray flipped = good;
    flipped[idat + 10] = char(flipped[idat + 10] ^ 0x40);  // CRC no longer matches
    QByteArray cut = good.left(good.size() - 20);          // IEND and part of the data gone
    for (const QByteArray& bad : {flipped, cut}) {
        TPNGGraphic g;
        QVERIFY(!g.LoadFromMemoryByIndex(reinterpret_cast<const uchar*>(bad.constData()),
                                         bad.size(), 0));
        QVERIFY(g.Image().isNull());
    }
}

namespace {

void appendChunk(QByteArray& file, const char* type, const QByteArray& body) {
    const quint32 n = quint32(body.size());
    const char length[4] = {char(n >> 24), char(n >> 16), char(n >> 8), char(n)};
    file.append(length, 4);
    const QByteArray typed = QByteArray(type, 4) + body;
    file.append(typed);
    const quint32 crc =
        quint32(crc32(0, reinterpret_cast<const Bytef*>(typed.constData()), uInt(typed.size())));
    const char tail[4] = {char(crc >> 24), char(crc >> 16), char(crc >> 8), char(crc)};
    file.append(tail, 4);
}

long peakKilobytes() {
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    return usage.ru_maxrss;
}

}  // namespace

void tst_PngFilters::hugeClaimFailsWithoutAllocating() {
    // A well-formed 300-byte file whose header claims 16000 x 16000 colour pixels (1 GB as a
    // bitmap): it fails as damaged before anything that size is allocated.
    QByteArray file("\x89PNG\r\n\x1a\n", 8);
    const char ihdr[13] = {0, 0, 0x3E, char(0x80), 0, 0, 0x3E, char(0x80), 8, 2, 0, 0, 0};
    appendChunk(file, "IHDR", QByteArray(ihdr, 13));
    QByteArray rows(200, '\0');
    uLongf packedSize = compressBound(uLong(rows.size()));
    QByteArray packed(int(packedSize), '\0');
    compress2(reinterpret_cast<Bytef*>(packed.data()), &packedSize,
              reinterpret_cast<const Bytef*>(rows.constData()), uLong(rows.size()), 9);
    packed.resize(int(packedSize));
    appendChunk(file, "IDAT", packed);
    appendChunk(file, "IEND", QByteArray());

    const long before = peakKilobytes();
    TPNGGraphic g;
    const TLoadResult result =
        g.LoadFromMemoryByIndex(reinterpret_cast<const uchar*>(file.constData()), file.size(), 0);
    QVERIFY(!result);
    QCOMPARE(result.failure, TLoadFailure::CorruptData);
    QVERIFY2(peakKilobytes() - before < 100 * 1024,
             qPrintable(QStringLiteral("peak grew by %1 KB").arg(peakKilobytes() - before)));
}

void tst_PngFilters::emptyImageDataFails() {
    // Found by fuzzing: image data chunks that are all empty.
    QByteArray file("\x89PNG\r\n\x1a\n", 8);
    const char ihdr[13] = {0, 0, 0, 4, 0, 0, 0, 4, 8, 0, 0, 0, 0};
    appendChunk(file, "IHDR", QByteArray(ihdr, 13));
    appendChunk(file, "IDAT", QByteArray());
    appendChunk(file, "IDAT", QByteArray());
    appendChunk(file, "IEND", QByteArray());
    TPNGGraphic g;
    QVERIFY(
        !g.LoadFromMemoryByIndex(reinterpret_cast<const uchar*>(file.constData()), file.size(), 0));
}

void tst_PngFilters::paletteEdgeCases() {
    // A 2 x 1 palette page with one stored colour; its second pixel uses index 5.
    auto page = [](bool withPalette) {
        QByteArray file("\x89PNG\r\n\x1a\n", 8);
        const char ihdr[13] = {0, 0, 0, 2, 0, 0, 0, 1, 8, 3, 0, 0, 0};
        appendChunk(file, "IHDR", QByteArray(ihdr, 13));
        if (withPalette)
            appendChunk(file, "PLTE", QByteArray("\x10\x20\x30", 3));
        const char row[3] = {0, 0, 5};
        uLongf packedSize = compressBound(3);
        QByteArray packed(int(packedSize), '\0');
        compress2(reinterpret_cast<Bytef*>(packed.data()), &packedSize,
                  reinterpret_cast<const Bytef*>(row), 3, 9);
        packed.resize(int(packedSize));
        appendChunk(file, "IDAT", packed);
        appendChunk(file, "IEND", QByteArray());
        return file;
    };
    // An index past the stored colours is opaque black on both paths.
    const QImage quick = decode(page(true), true, false);
    QCOMPARE(quick, decode(page(true), false, false));
    QCOMPARE(quick.pixel(0, 0), qRgb(0x10, 0x20, 0x30));
    QCOMPARE(quick.pixel(1, 0), qRgb(0, 0, 0));
    // (pixel() forces alpha on; the stored word must be opaque too.)
    QCOMPARE(reinterpret_cast<const quint32*>(quick.constScanLine(0))[1], 0xFF000000u);
    // Without its colours the page is damaged, not black.
    QVERIFY(decode(page(false), true, false).isNull());
}

QTEST_GUILESS_MAIN(tst_PngFilters)
#include "tst_PngFilters.moc"
