// Every decoder over its committed fixtures: each variant is compared pixel by pixel with
// the pattern it stores, with the image count and orientation the file states.
#include <QtTest>

#include "BmpGraphic.h"
#include "FileFormatList.h"
#include "FixturePattern.h"
#include "GraphicExGraphic.h"
#include "ImageOrientation.h"

#include <tiffio.h>

using namespace FixturePattern;

namespace {

// Files are looked up in the source data directory and opened for reading, so tests that need
// other input write it to a temporary directory instead.
QString fixture(const QString& name) {
    return QStringLiteral(QUILLAN_TEST_DATA "/imageformats/") + name;
}

// What one decoding attempt produced, kept after the decoder itself is gone. graphicClass stays
// null when the content was not recognised, and then the image is null and both numbers are 0.
struct Decoded {
    TLoadResult result;
    QImage image;
    int count = 0;
    int orientation = 0;
    TGraphicClass graphicClass = nullptr;
};

// Takes the path a caller would take: recognise the file by content, create the decoder of the
// class found, load one page. A new registry and a new decoder are made on each call, so no call
// can profit from what an earlier one loaded. Pages count from 0.
Decoded decode(const QString& file, int page, bool autoOrient = true, bool grey8 = false) {
    TFileFormatList formats;
    formats.RegisterDefaultFormats();
    Decoded d;
    d.graphicClass = formats.GraphicFromContent(file);
    // Without a class there is nothing to create, so the attempt ends here with a failure result
    // instead of a null dereference below.
    if (!d.graphicClass) {
        d.result = TLoadResult::Fail(TLoadFailure::InvalidGraphic);
        return d;
    }
    std::unique_ptr<TGraphicExGraphic> graphic = d.graphicClass->create();
    // Both settings have to be in place before the load, because they shape the image it produces.
    graphic->SetAutoCorrectOrientation(autoOrient);
    graphic->SetPreferGrayscale8(grey8);
    d.result = graphic->LoadFromFileByIndex(file, page);
    // These are read whether or not the load succeeded, so a test should look at result before it
    // relies on them. The QImage shares its data by reference count and outlives the decoder.
    d.image = graphic->Image();
    d.count = graphic->ImageCount();
    d.orientation = graphic->Orientation();
    return d;
}

// First pixel whose channels differ from the expected by more than the tolerance, as text.
QString firstDifference(const QImage& actual, const QImage& expected, int tolerance) {
    // The size is compared first because the loop takes its bounds from the expected image and
    // would otherwise read outside a smaller actual one.
    if (actual.size() != expected.size())
        return QStringLiteral("size %1x%2, expected %3x%4")
            .arg(actual.width())
            .arg(actual.height())
            .arg(expected.width())
            .arg(expected.height());
    // Any other format counts as a difference, even with equal colours. A test that expects 8-bit
    // grey has to convert the image before calling this.
    if (actual.format() != QImage::Format_RGB32)
        return QStringLiteral("format %1").arg(int(actual.format()));
    for (int y = 0; y < expected.height(); ++y) {
        for (int x = 0; x < expected.width(); ++x) {
            const QRgb a = actual.pixel(x, y);
            const QRgb e = expected.pixel(x, y);
            // The tolerance applies to each channel separately and includes its limit: with 6, a
            // red of 106 passes against 100 and 107 fails. Alpha gets no tolerance.
            if (qAlpha(a) != 255 || qAbs(qRed(a) - qRed(e)) > tolerance ||
                qAbs(qGreen(a) - qGreen(e)) > tolerance || qAbs(qBlue(a) - qBlue(e)) > tolerance)
                return QStringLiteral("pixel (%1,%2) is %3, expected %4")
                    .arg(x)
                    .arg(y)
                    .arg(a, 8, 16, QLatin1Char('0'))
                    .arg(e, 8, 16, QLatin1Char('0'));
        }
    }
    // An empty string means that the images match, and the tests check it with isEmpty().
    return {};
}

// The pattern as a 16-bit-per-pixel bitmap stores it: each channel cut to 5 (or 6) bits.
QImage quantised(int redBits, int greenBits, int blueBits) {
    // Serves as the canvas; the loop below overwrites its pixels.
    QImage image = Image(Kind::Rgb);
    // Keeps the top bits of a channel and stretches them back to 0..255 with rounding. For v =
    // 200, 5 bits give 200 >> 3 = 25 and (25 * 255 + 15) / 31 = 206, while 6 bits give 50 and (50
    // * 255 + 31) / 63 = 202. Zero stays 0 and the largest stored value becomes 255 again. The
    // decoder must round the same way, since the 16-bit BMP rows allow no tolerance.
    auto q = [](int v, int bits) {
        const int max = (1 << bits) - 1;
        return ((v >> (8 - bits)) * 255 + max / 2) / max;
    };
    for (int y = 0; y < kHeight; ++y)
        for (int x = 0; x < kWidth; ++x)
            image.setPixel(
                x, y,
                qRgb(q(Red(x, y), redBits), q(Green(x, y), greenBits), q(Blue(x, y), blueBits)));
    return image;
}

}  // namespace

// The tests share no members. Most go through decode() and firstDifference(), either on a
// committed fixture or on a file they write themselves, for which the expected pixels are computed
// independently of the decoder.
class tst_ImageDecoders : public QObject {
    Q_OBJECT
private slots:
    void decodesEveryVariant_data();
    void decodesEveryVariant();
    void exifOrientation_data();
    void exifOrientation();
    void gifFramesAreComposed();
    void layoutLibtiffCannotDrawIsUnsupportedNotCorrupt();
    void pageBeyondTheFileFails();
    void greyPagesStayEightBit_data();
    void greyPagesStayEightBit();
    void jpegTiffMatchesLibtiffRgba_data();
    void jpegTiffMatchesLibtiffRgba();
    void colourMapRowsExact_data();
    void colourMapRowsExact();
    void indexPastThePaletteIsOpaqueBlack();
};

void tst_ImageDecoders::decodesEveryVariant_data() {
    QTest::addColumn<QString>("file");
    QTest::addColumn<int>("page");
    QTest::addColumn<QImage>("expected");
    QTest::addColumn<int>("tolerance");
    QTest::addColumn<int>("count");
    QTest::addColumn<QByteArray>("decoder");

    // The fixtures of all formats store one of these few patterns, so each is built once and the
    // rows share it.
    const QImage rgb = Image(Kind::Rgb);
    const QImage grey = Image(Kind::Grey);
    const QImage pal = Image(Kind::Palette16);
    const QImage bilevel = Image(Kind::Bilevel);
    // The layered file must come out as its layers merged: the pattern with a 3 x 3 square of one
    // colour at columns 3 to 5, rows 2 to 4. The first setPixel detaches this copy, so rgb itself
    // stays unchanged.
    QImage layered = rgb;
    for (int y = 2; y <= 4; ++y)
        for (int x = 3; x <= 5; ++x)
            layered.setPixel(x, y, 0xFF102030u);

    // One line of the table. count is the number of images in the whole file, not the page asked
    // for, so the three rows of the three-page TIFF all state 3.
    struct Row {
        const char* file;
        int page;
        QImage expected;
        int tolerance;
        int count;
        const char* decoder;
    };
    // Tolerance 0 demands exact pixels. JPEG data is lossy and gets 3 for grey and 6 for colour.
    // The two TIFFs with a stored orientation expect the upright pattern because decode() corrects
    // the orientation by default.
    const Row rows[] = {
        {"jpeg-baseline.jpg", 0, rgb, 6, 1, "TgexJpegImage"},
        {"jpeg-progressive.jpg", 0, rgb, 6, 1, "TgexJpegImage"},
        {"jpeg-grey.jpg", 0, grey, 3, 1, "TgexJpegImage"},
        {"jpeg-cmyk.jpg", 0, rgb, 6, 1, "TgexJpegImage"},
        {"jpeg-named.png", 0, rgb, 6, 1, "TgexJpegImage"},
        {"png-rgb8.png", 0, rgb, 0, 1, "TPNGGraphic"},
        {"png-rgba8.png", 0, rgb, 0, 1, "TPNGGraphic"},
        {"png-rgb16.png", 0, rgb, 0, 1, "TPNGGraphic"},
        {"png-interlaced.png", 0, rgb, 0, 1, "TPNGGraphic"},
        {"png-grey8.png", 0, grey, 0, 1, "TPNGGraphic"},
        {"png-grey16.png", 0, grey, 0, 1, "TPNGGraphic"},
        {"png-grey1.png", 0, bilevel, 0, 1, "TPNGGraphic"},
        {"png-palette4.png", 0, pal, 0, 1, "TPNGGraphic"},
        {"png-palette8-trns.png", 0, pal, 0, 1, "TPNGGraphic"},
        {"tiff-none.tif", 0, rgb, 0, 1, "TTIFFGraphic"},
        {"tiff-lzw.tif", 0, rgb, 0, 1, "TTIFFGraphic"},
        {"tiff-deflate.tif", 0, rgb, 0, 1, "TTIFFGraphic"},
        {"tiff-packbits.tif", 0, rgb, 0, 1, "TTIFFGraphic"},
        {"tiff-jpeg.tif", 0, rgb, 6, 1, "TTIFFGraphic"},
        {"tiff-tiled.tif", 0, rgb, 0, 1, "TTIFFGraphic"},
        {"tiff-rgb16.tif", 0, rgb, 0, 1, "TTIFFGraphic"},
        {"tiff-cmyk.tif", 0, rgb, 0, 1, "TTIFFGraphic"},
        // Written by ImageMagick with an alpha sample after the inks (rounded twice on the
        // way: RGB to inks, inks back).
        {"tiff-cmyka8.tif", 0, rgb, 3, 1, "TTIFFGraphic"},
        {"tiff-cmyka16.tif", 0, rgb, 3, 1, "TTIFFGraphic"},
        {"tiff-grey8.tif", 0, grey, 0, 1, "TTIFFGraphic"},
        {"tiff-grey16.tif", 0, grey, 0, 1, "TTIFFGraphic"},
        {"tiff-palette8.tif", 0, pal, 0, 1, "TTIFFGraphic"},
        {"tiff-palette4.tif", 0, pal, 0, 1, "TTIFFGraphic"},
        {"tiff-g3.fax", 0, bilevel, 0, 1, "TTIFFGraphic"},
        {"tiff-g4.tif", 0, bilevel, 0, 1, "TTIFFGraphic"},
        {"tiff-orientation6.tif", 0, rgb, 0, 1, "TTIFFGraphic"},
        {"tiff-orientation4.tif", 0, rgb, 0, 1, "TTIFFGraphic"},
        {"tiff-3pages.tif", 0, rgb, 0, 3, "TTIFFGraphic"},
        {"tiff-3pages.tif", 1, grey, 0, 3, "TTIFFGraphic"},
        {"tiff-3pages.tif", 2, bilevel, 0, 3, "TTIFFGraphic"},
        {"gif-single.gif", 0, pal, 0, 1, "TGIFGraphic"},
        {"gif-interlaced.gif", 0, pal, 0, 1, "TGIFGraphic"},
        {"gif-5frames.gif", 0, pal, 0, 5, "TGIFGraphic"},
        {"gif-grey.gif", 0, grey, 0, 1, "TGIFGraphic"},
        {"bmp-1.bmp", 0, bilevel, 0, 1, "TgexBmpGraphic"},
        {"bmp-4.bmp", 0, pal, 0, 1, "TgexBmpGraphic"},
        {"bmp-8.bmp", 0, pal, 0, 1, "TgexBmpGraphic"},
        {"bmp-grey8.bmp", 0, grey, 0, 1, "TgexBmpGraphic"},
        {"bmp-rle4.bmp", 0, pal, 0, 1, "TgexBmpGraphic"},
        {"bmp-rle8.bmp", 0, pal, 0, 1, "TgexBmpGraphic"},
        {"bmp-16.bmp", 0, quantised(5, 5, 5), 0, 1, "TgexBmpGraphic"},
        {"bmp-16-565.bmp", 0, quantised(5, 6, 5), 0, 1, "TgexBmpGraphic"},
        {"bmp-24.bmp", 0, rgb, 0, 1, "TgexBmpGraphic"},
        {"bmp-24-topdown.bmp", 0, rgb, 0, 1, "TgexBmpGraphic"},
        {"bmp-24-core.bmp", 0, rgb, 0, 1, "TgexBmpGraphic"},
        {"bmp-32.bmp", 0, rgb, 0, 1, "TgexBmpGraphic"},
        {"bmp-32-bitfields.bmp", 0, rgb, 0, 1, "TgexBmpGraphic"},
        {"pnm-p1.pbm", 0, bilevel, 0, 1, "TPPMGraphic"},
        {"pnm-p2.pgm", 0, grey, 0, 1, "TPPMGraphic"},
        {"pnm-p3.ppm", 0, rgb, 0, 1, "TPPMGraphic"},
        {"pnm-p4.pbm", 0, bilevel, 0, 1, "TPPMGraphic"},
        {"pnm-p5.pgm", 0, grey, 0, 1, "TPPMGraphic"},
        {"pnm-p6.ppm", 0, rgb, 0, 1, "TPPMGraphic"},
        {"pnm-p5-16.pgm", 0, grey, 0, 1, "TPPMGraphic"},
        {"pnm-p6-16.pnm", 0, rgb, 0, 1, "TPPMGraphic"},
        {"psd-rgb8-raw.psd", 0, rgb, 0, 1, "TPSDGraphic"},
        {"psd-rgb8-rle.psd", 0, rgb, 0, 1, "TPSDGraphic"},
        {"psd-rgb16-rle.psd", 0, rgb, 0, 1, "TPSDGraphic"},
        {"psd-grey8-rle.psd", 0, grey, 0, 1, "TPSDGraphic"},
        {"psd-grey16-raw.pdd", 0, grey, 0, 1, "TPSDGraphic"},
        {"psd-cmyk8-rle.psd", 0, rgb, 0, 1, "TPSDGraphic"},
        {"psd-indexed.psd", 0, pal, 0, 1, "TPSDGraphic"},
        {"psd-bitmap.psd", 0, bilevel, 0, 1, "TPSDGraphic"},
        {"psp-v3-rle.psp", 0, rgb, 0, 1, "TPSPGraphic"},
        {"psp-v4-palette.psp", 0, pal, 0, 1, "TPSPGraphic"},
        {"psp-v5-lz77-layers.psp", 0, layered, 0, 1, "TPSPGraphic"},
    };
    // The page is part of the row name, so that the rows reading the same file stay
    // distinguishable in the output.
    for (const Row& r : rows)
        QTest::addRow("%s page %d", r.file, r.page)
            << QString::fromLatin1(r.file) << r.page << r.expected << r.tolerance << r.count
            << QByteArray(r.decoder);
}

void tst_ImageDecoders::decodesEveryVariant() {
    QFETCH(QString, file);
    QFETCH(int, page);
    QFETCH(QImage, expected);
    QFETCH(int, tolerance);
    QFETCH(int, count);
    QFETCH(QByteArray, decoder);

    const Decoded d = decode(fixture(file), page);
    // Must come before the name is read, since an unrecognised file leaves this pointer null.
    QVERIFY(d.graphicClass);
    QCOMPARE(QByteArray(d.graphicClass->name), decoder);
    // The message carries the failure text and the decoder's detail, so a broken variant can be
    // told from the test log alone.
    QVERIFY2(d.result.ok(),
             qPrintable(TLoadMessages::Text(d.result) + QLatin1Char(' ') + d.result.detail));
    QCOMPARE(d.count, count);
    const QString difference = firstDifference(d.image, expected, tolerance);
    QVERIFY2(difference.isEmpty(), qPrintable(difference));
}

void tst_ImageDecoders::exifOrientation_data() {
    QTest::addColumn<QString>("file");
    QTest::addColumn<bool>("autoCorrect");
    QTest::addColumn<int>("orientation");
    QTest::addColumn<QImage>("expected");

    // Qt turns clockwise for positive angles. Orientation 6 asks the viewer for a quarter turn
    // clockwise, so the stored pixels are the upright picture turned by -90 degrees. Orientation 8
    // is the mirror case and uses +90.
    const QImage upright = Image(Kind::Rgb);
    // What the camera stored, which is what the view shows with AutoRotateImage off.
    const QImage lying = upright.transformed(QTransform().rotate(-90));
    // The orientation is what the file states, not what is left to do: it is 6 both in this row,
    // where the picture has been turned, and in the next, where it has not.
    QTest::newRow("6, corrected") << "jpeg-exif6.jpg" << true << 6 << upright;
    QTest::newRow("6, as stored") << "jpeg-exif6.jpg" << false << 6 << lying;
    QTest::newRow("3, corrected") << "jpeg-exif3.jpg" << true << 3 << upright;
    QTest::newRow("8, corrected") << "jpeg-exif8.jpg" << true << 8 << upright;
    QTest::newRow("8, as stored") << "jpeg-exif8.jpg" << false << 8
                                  << upright.transformed(QTransform().rotate(90));
    // 0 stands for no stated orientation; the EXIF values themselves run from 1 to 8.
    QTest::newRow("no EXIF") << "jpeg-baseline.jpg" << true << 0 << upright;
}

void tst_ImageDecoders::exifOrientation() {
    QFETCH(QString, file);
    QFETCH(bool, autoCorrect);
    QFETCH(int, orientation);
    QFETCH(QImage, expected);

    const Decoded d = decode(fixture(file), 0, autoCorrect);
    QVERIFY(d.result.ok());
    QCOMPARE(d.orientation, orientation);
    // The same tolerance as for the other colour JPEGs, because these fixtures are lossy as well.
    const QString difference = firstDifference(d.image, expected, 6);
    QVERIFY2(difference.isEmpty(), qPrintable(difference));
}

void tst_ImageDecoders::gifFramesAreComposed() {
    // Frames 1..4 draw a 3 x 3 square of colour k at column 2k, row 1, with a transparent
    // centre; frame 2 is disposed to the background before frame 3.
    const QString file = fixture(QStringLiteral("gif-5frames.gif"));
    // Asks for frame 1 directly. Each call starts with a new decoder, so the decoder has to draw
    // the preceding frames itself before it can show the requested one.
    const Decoded f1 = decode(file, 1);
    QVERIFY(f1.result.ok());
    // With k = 1 the square covers columns 2 to 4 and rows 1 to 3. The checks take its corner
    // (2,1), its transparent centre (3,2), where frame 0 shows through, and (5,1) just beside it.
    QCOMPARE(f1.image.pixel(2, 1), Palette16(1));
    QCOMPARE(f1.image.pixel(3, 2), Expected(Kind::Palette16, 3, 2));  // transparent centre
    QCOMPARE(f1.image.pixel(5, 1), Expected(Kind::Palette16, 5, 1));  // outside the square

    const Decoded f2 = decode(file, 2);
    // Frame 2 covers columns 4 to 6 and so shares column 4 with frame 1, where the later frame
    // wins. Column 2 still shows frame 1, which was not disposed of.
    QCOMPARE(f2.image.pixel(4, 1), Palette16(2));  // frame 2 over frame 1's last column
    QCOMPARE(f2.image.pixel(2, 1), Palette16(1));

    const Decoded f3 = decode(file, 3);
    // Clearing to the background does not bring back what lay beneath: (4,1) belonged to frame 1
    // before frame 2 drew over it, and it is now white. The centre (5,2) was never painted by
    // frame 2 but is cleared along with the rest of its rectangle.
    QCOMPARE(f3.image.pixel(4, 1), 0xFFFFFFFFu);  // frame 2's area cleared
    QCOMPARE(f3.image.pixel(5, 2), 0xFFFFFFFFu);
    // Column 6 lies in both squares. It is cleared first and then painted by frame 3, so a wrong
    // order would leave it white.
    QCOMPARE(f3.image.pixel(6, 1), Palette16(3));
    QCOMPARE(f3.image.pixel(7, 2), Expected(Kind::Palette16, 7, 2));  // centre, never cleared
    QCOMPARE(f3.image.pixel(2, 1), Palette16(1));

    const Decoded f4 = decode(file, 4);
    // The count covers the whole file even when the last frame is the one loaded.
    QCOMPARE(f4.count, 5);
    QCOMPARE(f4.image.pixel(8, 1), Palette16(4));
    // Frame 4 starts at column 8, and frame 3 is not disposed of, so its first column is still
    // visible.
    QCOMPARE(f4.image.pixel(6, 1), Palette16(3));
}

void tst_ImageDecoders::layoutLibtiffCannotDrawIsUnsupportedNotCorrupt() {
    // 16-bit inks stored one plane after the other: a sound file that no reader here draws.
    QTemporaryDir dir;
    // The file is made here and disappears with the temporary directory at the end of the test.
    const QString file = dir.filePath(QStringLiteral("planes.tif"));
    TIFF* t = TIFFOpen(QFile::encodeName(file).constData(), "w");
    QVERIFY(t);
    const int w = 13, h = 7;
    TIFFSetField(t, TIFFTAG_IMAGEWIDTH, w);
    TIFFSetField(t, TIFFTAG_IMAGELENGTH, h);
    TIFFSetField(t, TIFFTAG_BITSPERSAMPLE, 16);
    TIFFSetField(t, TIFFTAG_SAMPLESPERPIXEL, 4);
    TIFFSetField(t, TIFFTAG_PHOTOMETRIC, PHOTOMETRIC_SEPARATED);
    TIFFSetField(t, TIFFTAG_PLANARCONFIG, PLANARCONFIG_SEPARATE);
    // A strip as high as the image gives one strip per plane, so the strip numbers 0 to 3 below
    // are the four inks.
    TIFFSetField(t, TIFFTAG_ROWSPERSTRIP, h);
    // One plane holds 13 * 7 = 91 samples of two bytes, which makes 182 bytes per strip.
    std::vector<uint16_t> plane(size_t(w) * h, 0x4000);
    for (tstrip_t s = 0; s < 4; ++s)
        QVERIFY(TIFFWriteEncodedStrip(t, s, plane.data(), tmsize_t(plane.size() * 2)) > 0);
    // Closing writes the directory that describes the strips. Until then the file cannot be read
    // back.
    TIFFClose(t);

    const Decoded d = decode(file, 0);
    // The failure must tell a layout that cannot be drawn from damaged data, so the exact reason
    // is compared and not just the fact that loading failed.
    QCOMPARE(d.result.failure, TLoadFailure::UnsupportedColorDepth);
}

void tst_ImageDecoders::pageBeyondTheFileFails() {
    // Page numbers start at 0, so each number here is the first one past the end: 3 for three
    // pages, 5 for five frames and 1 for a single image.
    QCOMPARE(decode(fixture(QStringLiteral("tiff-3pages.tif")), 3).result.failure,
             TLoadFailure::InvalidGraphic);
    QCOMPARE(decode(fixture(QStringLiteral("gif-5frames.gif")), 5).result.failure,
             TLoadFailure::InvalidGraphic);
    QCOMPARE(decode(fixture(QStringLiteral("png-rgb8.png")), 1).result.failure,
             TLoadFailure::InvalidGraphic);
}

void tst_ImageDecoders::greyPagesStayEightBit_data() {
    QTest::addColumn<QString>("file");
    QTest::addColumn<QImage>("expected");
    QTest::addColumn<int>("tolerance");
    // Whether the result must be Format_Grayscale8. The rows with false ask for grey as well and
    // must still come out as RGB32.
    QTest::addColumn<bool>("eightBit");
    const QImage grey = Image(Kind::Grey);
    const QImage bilevel = Image(Kind::Bilevel);
    QTest::newRow("JPEG grey") << "jpeg-grey.jpg" << grey << 3 << true;
    QTest::newRow("PNG grey 8") << "png-grey8.png" << grey << 0 << true;
    QTest::newRow("PNG grey 16") << "png-grey16.png" << grey << 0 << true;
    // Bilevel pages count as grey too: their two values are widened to one byte per pixel.
    QTest::newRow("PNG grey 1") << "png-grey1.png" << bilevel << 0 << true;
    QTest::newRow("TIFF grey 8") << "tiff-grey8.tif" << grey << 0 << true;
    QTest::newRow("TIFF G4") << "tiff-g4.tif" << bilevel << 0 << true;
    QTest::newRow("P1") << "pnm-p1.pbm" << bilevel << 0 << true;
    QTest::newRow("P2") << "pnm-p2.pgm" << grey << 0 << true;
    QTest::newRow("P4") << "pnm-p4.pbm" << bilevel << 0 << true;
    QTest::newRow("P5") << "pnm-p5.pgm" << grey << 0 << true;
    QTest::newRow("P5 16-bit") << "pnm-p5-16.pgm" << grey << 0 << true;
    // A palette image qualifies when its colours are grey, as here. The same bit depth with a
    // coloured palette stays RGB32 further down.
    QTest::newRow("BMP grey palette") << "bmp-grey8.bmp" << grey << 0 << true;
    QTest::newRow("BMP black and white") << "bmp-1.bmp" << bilevel << 0 << true;
    QTest::newRow("GIF grey, interlaced") << "gif-grey.gif" << grey << 0 << true;
    // Colour pages, and grey ones through other paths, stay RGB32.
    QTest::newRow("PNG colour") << "png-rgb8.png" << Image(Kind::Rgb) << 0 << false;
    QTest::newRow("JPEG colour") << "jpeg-baseline.jpg" << Image(Kind::Rgb) << 6 << false;
    QTest::newRow("TIFF grey 16") << "tiff-grey16.tif" << grey << 0 << false;
    QTest::newRow("P6") << "pnm-p6.ppm" << Image(Kind::Rgb) << 0 << false;
    QTest::newRow("BMP colour palette") << "bmp-8.bmp" << Image(Kind::Palette16) << 0 << false;
    QTest::newRow("GIF colour") << "gif-single.gif" << Image(Kind::Palette16) << 0 << false;
}

void tst_ImageDecoders::greyPagesStayEightBit() {
    QFETCH(QString, file);
    QFETCH(QImage, expected);
    QFETCH(int, tolerance);
    QFETCH(bool, eightBit);
    // The last argument asks for 8-bit grey, which the other tests leave off.
    const Decoded d = decode(fixture(file), 0, true, true);
    QVERIFY(d.result.ok());
    // The format has to be checked on the image as delivered, because the conversion below makes
    // both kinds look alike.
    QCOMPARE(d.image.format(), eightBit ? QImage::Format_Grayscale8 : QImage::Format_RGB32);
    // firstDifference() accepts nothing but RGB32, so the grey image is widened first. This also
    // shows that each grey byte holds the right value.
    const QString difference =
        firstDifference(d.image.convertToFormat(QImage::Format_RGB32), expected, tolerance);
    QVERIFY2(difference.isEmpty(), qPrintable(difference));
}

void tst_ImageDecoders::jpegTiffMatchesLibtiffRgba_data() {
    QTest::addColumn<int>("width");
    QTest::addColumn<int>("height");
    // For JPEG, libtiff wants strip heights in multiples of 8 times the vertical subsampling,
    // unless one strip holds the whole image. 16 is the smallest such height for 4:2:0. With 77
    // rows that makes four full strips and a last one of 13 rows.
    QTest::addColumn<int>("rowsPerStrip");
    QTest::addColumn<int>("subsampling");
    // Odd sizes leave a partial last strip and partial chroma blocks at the edges.
    QTest::newRow("4:2:0, odd size") << 101 << 77 << 16 << 2;
    QTest::newRow("4:4:4, one strip") << 64 << 48 << 48 << 1;
}

void tst_ImageDecoders::jpegTiffMatchesLibtiffRgba() {
    // JPEG-compressed YCbCr pages are decoded from their strips; the pixels must be exactly
    // those libtiff's own RGBA reader gives.
    QFETCH(int, width);
    QFETCH(int, height);
    QFETCH(int, rowsPerStrip);
    QFETCH(int, subsampling);
    QTemporaryDir dir;
    // libtiff takes a narrow path, and decode() gets it back through the matching fromLocal8Bit()
    // further down.
    const QByteArray file = dir.filePath(QStringLiteral("ycbcr.tif")).toLocal8Bit();
    TIFF* out = TIFFOpen(file.constData(), "w");
    QVERIFY(out);
    TIFFSetField(out, TIFFTAG_IMAGEWIDTH, width);
    TIFFSetField(out, TIFFTAG_IMAGELENGTH, height);
    TIFFSetField(out, TIFFTAG_BITSPERSAMPLE, 8);
    TIFFSetField(out, TIFFTAG_SAMPLESPERPIXEL, 3);
    TIFFSetField(out, TIFFTAG_PLANARCONFIG, PLANARCONFIG_CONTIG);
    // The compression must be set before JPEGCOLORMODE, because that tag exists only once the JPEG
    // codec is active.
    TIFFSetField(out, TIFFTAG_COMPRESSION, COMPRESSION_JPEG);
    TIFFSetField(out, TIFFTAG_ROWSPERSTRIP, rowsPerStrip);
    TIFFSetField(out, TIFFTAG_PHOTOMETRIC, PHOTOMETRIC_YCBCR);
    TIFFSetField(out, TIFFTAG_YCBCRSUBSAMPLING, subsampling, subsampling);
    // Lets the scanlines be handed over as RGB while the file stores YCbCr; the codec converts and
    // subsamples on the way.
    TIFFSetField(out, TIFFTAG_JPEGCOLORMODE, JPEGCOLORMODE_RGB);
    std::vector<uchar> row(size_t(width) * 3);
    for (int y = 0; y < height; ++y) {
        for (int x = 0; x < width; ++x) {
            // Red and green are smooth ramps across and down. Blue wraps at 256, which gives hard
            // edges where differing chroma upsampling would show.
            row[size_t(x) * 3] = uchar(x * 255 / width);
            row[size_t(x) * 3 + 1] = uchar(y * 255 / height);
            row[size_t(x) * 3 + 2] = uchar((x * 7 + y * 13) % 256);
        }
        // Rows of a compressed image have to be written in order, and 1 is the success value.
        QCOMPARE(TIFFWriteScanline(out, row.data(), uint32_t(y), 0), 1);
    }
    // Closing flushes the last strip and the directory, so it must happen before the file is
    // opened for reading.
    TIFFClose(out);

    TIFF* in = TIFFOpen(file.constData(), "r");
    QVERIFY(in);
    std::vector<uint32_t> rgba(size_t(width) * size_t(height));
    // Top-left orientation makes row 0 the top row, as in QImage; the plain libtiff call would
    // start at the bottom. The final 1 stops at the first error instead of returning a partly
    // filled image.
    QVERIFY(TIFFReadRGBAImageOriented(in, uint32_t(width), uint32_t(height), rgba.data(),
                                      ORIENTATION_TOPLEFT, 1));
    TIFFClose(in);
    QImage expected(width, height, QImage::Format_RGB32);
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x) {
            // libtiff packs the channels in a different order from QRgb, so they are taken apart
            // and put together again rather than copied as one word.
            const uint32_t v = rgba[size_t(y) * size_t(width) + size_t(x)];
            expected.setPixel(x, y, qRgb(int(TIFFGetR(v)), int(TIFFGetG(v)), int(TIFFGetB(v))));
        }

    const Decoded d = decode(QString::fromLocal8Bit(file), 0);
    QVERIFY(d.result);
    // No tolerance in spite of the JPEG data: both sides decode the same compressed strips, so any
    // difference comes from the decoding path and not from the compression.
    const QString difference = firstDifference(d.image, expected, 0);
    QVERIFY2(difference.isEmpty(), qPrintable(difference));
}

void tst_ImageDecoders::colourMapRowsExact_data() {
    QTest::addColumn<int>("width");
    QTest::addColumn<int>("height");
    // Rows shorter than one vector step, one pixel past a step, and a page large enough to be
    // split between two threads (an odd height, so the halves differ).
    QTest::newRow("1 wide") << 1 << 3;
    QTest::newRow("5 wide") << 5 << 2;
    QTest::newRow("7 wide") << 7 << 2;
    QTest::newRow("large") << 1003 << 1001;
}

void tst_ImageDecoders::colourMapRowsExact() {
    // 8-bit colour maps are converted several pixels at a time; every pixel, the last of each
    // row and the last of the file included, must be exactly its three samples.
    QFETCH(int, width);
    QFETCH(int, height);
    // A binary colour map has a short text header, and the samples begin right after the line
    // break that follows 255.
    QByteArray bytes = QStringLiteral("P6\n%1 %2\n255\n").arg(width).arg(height).toLatin1();
    const qsizetype start = bytes.size();
    // Three bytes per pixel with no padding between rows, so the large page needs 1003 * 1001 * 3
    // = 3012009 bytes. The new bytes are undefined until the loop below fills them.
    bytes.resize(start + qsizetype(width) * height * 3);
    // A fixed seed makes the data the same on each run, so a reported pixel can be looked up
    // again.
    quint32 seed = 12345;
    for (qsizetype i = start; i < bytes.size(); ++i) {
        // The unsigned product wraps at 32 bits by design. The top byte is used because the low
        // bits of such a generator repeat after a short period.
        seed = seed * 1664525u + 1013904223u;
        bytes[i] = char(seed >> 24);
    }
    QTemporaryDir dir;
    const QString file = dir.filePath(QStringLiteral("colour.ppm"));
    QFile out(file);
    QVERIFY(out.open(QIODevice::WriteOnly));
    out.write(bytes);
    // Buffered data reaches the disk here; decoding before that could meet a truncated file.
    out.close();
    QImage expected(width, height, QImage::Format_RGB32);
    // Taken after the array has its final size, since a later resize could move the data.
    const uchar* s = reinterpret_cast<const uchar*>(bytes.constData()) + start;
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x, s += 3)
            expected.setPixel(x, y, qRgb(s[0], s[1], s[2]));
    const Decoded d = decode(file, 0);
    QVERIFY(d.result);
    const QString difference = firstDifference(d.image, expected, 0);
    QVERIFY2(difference.isEmpty(), qPrintable(difference));
}

void tst_ImageDecoders::indexPastThePaletteIsOpaqueBlack() {
    // A 2 x 1 8-bit BMP that stores one colour; its second pixel uses index 5.
    QByteArray b("BM");
    // These append the value's bytes as they lie in memory, which gives the little-endian order of
    // BMP on a little-endian host.
    auto le32 = [&b](quint32 v) { b.append(reinterpret_cast<const char*>(&v), 4); };
    auto le16 = [&b](quint16 v) { b.append(reinterpret_cast<const char*>(&v), 2); };
    // The file size: 14 bytes of file header, 40 of info header, 4 for one palette entry and 4 for
    // one padded row, 62 in all.
    le32(14 + 40 + 4 + 4);
    le32(0);
    // The pixel data starts at byte 58, right after the single palette entry.
    le32(14 + 40 + 4);
    le32(40);
    // Width 2 and height 1, then one plane and 8 bits per pixel.
    le32(2);
    le32(1);
    le16(1);
    le16(8);
    // No compression, 4 bytes of pixel data, the resolution in both directions, then 1 as the
    // number of colours stored. That 1 is what puts index 5 outside the palette; a 0 would stand
    // for the full 256.
    for (quint32 v : {0u, 4u, 2835u, 2835u, 1u, 0u})
        le32(v);
    le32(0x00302010u);  // B G R x
    // The length is given because the data contains zero bytes. Index 0 and index 5 are the two
    // pixels, and two more bytes pad the row to a multiple of 4.
    b.append("\x00\x05\x00\x00", 4);
    // The decoder is used directly, without the registry, since its handling of the palette is the
    // point here.
    TgexBmpGraphic g;
    QVERIFY(g.LoadFromMemoryByIndex(reinterpret_cast<const uchar*>(b.constData()), b.size(), 0));
    const auto* row = reinterpret_cast<const quint32*>(g.Image().constScanLine(0));
    // The palette bytes 10 20 30 are blue, green and red, so the first pixel reads as red 30,
    // green 20, blue 10 with full alpha.
    QCOMPARE(row[0], 0xFF302010u);
    // pixel() would force alpha on; the stored word itself must be opaque.
    QCOMPARE(row[1], 0xFF000000u);
}

// Decoding into QImage needs no window system, so a QCoreApplication is enough.
QTEST_GUILESS_MAIN(tst_ImageDecoders)
#include "tst_ImageDecoders.moc"
