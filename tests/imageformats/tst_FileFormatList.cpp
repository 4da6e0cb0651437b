// The format registry: its start-up table, the registration guards, recognition by name
// and by content, and the signature tests.
#include <QtTest>

#include "BmpGraphic.h"
#include "FileFormatList.h"
#include "GifGraphic.h"
#include "JpegImage.h"
#include "PngGraphic.h"
#include "PpmGraphic.h"
#include "PsdGraphic.h"
#include "PspGraphic.h"
#include "TiffGraphic.h"

// Runs a format registry through data-driven Qt tests and compares what it finds with fixed
// expectations. The registry is filled with the default formats before each test row, so a test
// may replace or remove registrations without touching the next one. Lookups go three ways: by
// file name, by the content of a file on disk, and by a byte buffer held in memory. The expected
// answer is a class pointer, null when nothing matches. Declaring that pointer as a metatype lets
// it travel through the test tables as a column.
Q_DECLARE_METATYPE(TGraphicClass)

namespace {

// The data directory macro has to be a string literal, because it is joined to the next literal at
// compile time.
QString fixture(const QString& name) {
    return QStringLiteral(QUILLAN_TEST_DATA "/imageformats/") + name;
}

// Builds a buffer of exactly size bytes: the given head, then zeros. The head must fit within
// size. Values above 127 keep their bit pattern in the cast, so 0xFF is stored as the byte FF.
QByteArray bytes(std::initializer_list<int> head, int size) {
    QByteArray b(size, 0);
    int i = 0;
    for (int v : head)
        b[i++] = char(v);
    return b;
}

// The same idea for a printable signature. The length comes from strlen, so the head cannot
// contain a zero byte. As many bytes are replaced as inserted, which keeps the buffer at size as
// long as the head is not longer.
QByteArray text(const char* head, int size) {
    QByteArray b(size, 0);
    b.replace(0, int(strlen(head)), head);
    return b;
}

}  // namespace

class tst_FileFormatList : public QObject {
    Q_OBJECT
private slots:
    void init();
    void startUpTableOrderAndDescriptions();
    void graphicFromExtension_data();
    void graphicFromExtension();
    void registrationGuards_data();
    void registrationGuards();
    void replaceAndUnregister();
    void graphicFromContent_data();
    void graphicFromContent();
    void signatureTests_data();
    void signatureTests();

private:
    // Rebuilt by init(), so tests may change it freely.
    TFileFormatList m_formats;
    // Lives as long as the test object, so files written by one row are still there for the next.
    QTemporaryDir m_dir;
};

// Qt Test calls this by name before each test function and each data row. Without the fresh
// registry, the PSP class removed in replaceAndUnregister() would be missing when the later
// content and signature rows expect it.
void tst_FileFormatList::init() {
    m_formats = TFileFormatList();
    m_formats.RegisterDefaultFormats();
}

void tst_FileFormatList::startUpTableOrderAndDescriptions() {
    // The extensions are joined into one string so that a single comparison covers content and
    // order, and a failure prints both lists.
    QStringList order;
    for (const auto& e : m_formats.Extensions())
        order << e.extension;
    // bmp moves to the end when the BMP decoder takes it over from the platform bitmap.
    QCOMPARE(order.join(QLatin1Char(' ')),
             QStringLiteral("ico wmf emf rle dib png gif tif tiff fax ppm pnm pgm pbm psd pdd "
                            "psp pfr tub msk jpeg jpg jpe jfif bmp"));
    // Returns a copy of the entry. An unknown extension gives a value-initialised entry, so the
    // comparisons below need no separate check for a missing one.
    auto entry = [&](const char* ext) {
        for (const auto& e : m_formats.Extensions())
            if (e.extension == QLatin1String(ext))
                return e;
        return TFileFormatList::ExtensionEntry{};
    };
    QCOMPARE(m_formats.Description(entry("emf")), QStringLiteral("Windows enhanced meta files"));
    QCOMPARE(m_formats.Description(entry("wmf")), QStringLiteral("Windows metafiles"));
    QCOMPARE(m_formats.Description(entry("pdd")), QStringLiteral("Photoshop images"));
    QCOMPARE(m_formats.Description(entry("jpg")), QStringLiteral("JPG images"));
    QCOMPARE(m_formats.Description(entry("bmp")), QStringLiteral("Windows bitmaps"));
    // The flags are compared as a whole set, so an extra flag fails just as a missing one does.
    // The explicit TFormatTypes gives both sides of QCOMPARE the same type.
    QCOMPARE(entry("gif").types, TFormatTypes(ftAnimation | ftMultiImage | ftRaster));
    QCOMPARE(entry("psp").types, TFormatTypes(ftRaster | ftVector));
    // tub and msk stand next to each other in the table but belong to different classes.
    QCOMPARE(entry("tub").graphicClass, &TPSPGraphic::ClassInfo);
    QCOMPARE(entry("msk").graphicClass, &PlatformGraphics::TBitmap);
    // The platform JPEG class never existed here, so the decoder's own registration ran.
    QCOMPARE(entry("jfif").graphicClass, &TgexJpegImage::ClassInfo);
}

void tst_FileFormatList::graphicFromExtension_data() {
    QTest::addColumn<QString>("name");
    QTest::addColumn<TGraphicClass>("expected");
    // A row value must have exactly the type of its column, hence the typed constant here and the
    // TGraphicClass(...) conversions below. Plain string literals are the exception: Qt stores
    // them as QString.
    const TGraphicClass jpeg = &TgexJpegImage::ClassInfo;
    QTest::newRow("path with upper-case extension") << "C:\\x\\Page.JPG" << jpeg;
    QTest::newRow("bare extension") << "jpg" << jpeg;
    QTest::newRow("extension with dot") << ".jpg" << jpeg;
    QTest::newRow("JPEG as extension") << "JPEG" << jpeg;
    QTest::newRow("unix path") << "/home/u/scans/page 001.tiff"
                               << TGraphicClass(&TTIFFGraphic::ClassInfo);
    QTest::newRow("bmp after the take-over")
        << "a.bmp" << TGraphicClass(&TgexBmpGraphic::ClassInfo);
    QTest::newRow("icon") << "x.ico" << TGraphicClass(&PlatformGraphics::TIcon);
    QTest::newRow("PhotoCD has no class") << "pcd" << TGraphicClass(nullptr);
    // Neither an empty name nor a lone dot leaves an extension to look up, and both must give
    // null.
    QTest::newRow("empty name") << "" << TGraphicClass(nullptr);
    QTest::newRow("only a dot") << "." << TGraphicClass(nullptr);
    QTest::newRow("text file") << "notes.rtf" << TGraphicClass(nullptr);
}

void tst_FileFormatList::graphicFromExtension() {
    QFETCH(QString, name);
    QFETCH(TGraphicClass, expected);
    QCOMPARE(m_formats.GraphicFromExtension(name), expected);
}

void tst_FileFormatList::registrationGuards_data() {
    QTest::addColumn<QString>("extension");
    QTest::addColumn<bool>("validClass");
    QTest::addColumn<QString>("message");
    QTest::newRow("twice") << "jpg" << true << "Attempt to register jpg twice.";
    // The duplicate check ignores case, while the message repeats the extension as the caller
    // spelled it.
    QTest::newRow("twice, other case") << "JPG" << true << "Attempt to register JPG twice.";
    QTest::newRow("leading dot") << ".xyz" << true
                                 << "Attempt to register extension starting with '.'";
    QTest::newRow("no extension") << "" << true
                                  << "Attempt to register image format without extension.";
    // xyz is not in the start-up table, so the duplicate guard cannot answer in place of the class
    // guard.
    QTest::newRow("no class") << "xyz" << false
                              << "Attempt to register image format xyz with invalid GraphicClass.";
}

void tst_FileFormatList::registrationGuards() {
    QFETCH(QString, extension);
    QFETCH(bool, validClass);
    QFETCH(QString, message);
    const qsizetype before = m_formats.Extensions().size();
    // The fourth argument is false here, so an extension that is already taken must be refused.
    // replaceAndUnregister() passes true in the same place and the registration succeeds.
    const TRegisterResult result = m_formats.RegisterFileFormat(
        extension, "Test", validClass ? &TPNGGraphic::ClassInfo : nullptr, false, ftRaster);
    QVERIFY(!result.ok);
    QCOMPARE(result.error, message);
    // A refused registration must leave the table as long as it was.
    QCOMPARE(m_formats.Extensions().size(), before);
}

void tst_FileFormatList::replaceAndUnregister() {
    // Replacing moves the extension to the new class.
    QVERIFY(m_formats
                .RegisterFileFormat(QStringLiteral("jpg"), nullptr, &TPNGGraphic::ClassInfo, true,
                                    ftRaster)
                .ok);
    // The replacement concerns this one extension: jpeg was registered for the same class as jpg
    // and still leads to the JPEG decoder.
    QCOMPARE(m_formats.GraphicFromExtension(QStringLiteral("jpg")), &TPNGGraphic::ClassInfo);
    QCOMPARE(m_formats.GraphicFromExtension(QStringLiteral("jpeg")), &TgexJpegImage::ClassInfo);

    // Removing every extension of a class removes its class entry too.
    m_formats.UnregisterFileFormat(QString(), &TPSPGraphic::ClassInfo);
    QCOMPARE(m_formats.GraphicFromExtension(QStringLiteral("pfr")), TGraphicClass(nullptr));
    // Looking up pfr shows that the extension is gone, but not whether the class is. The class
    // list has to be searched separately.
    for (const auto& c : m_formats.Classes())
        QVERIFY(c.graphicClass != &TPSPGraphic::ClassInfo);

    // One extension at a time: the class stays until its last extension goes.
    m_formats.UnregisterFileFormat(QStringLiteral("PPM"), &TPPMGraphic::ClassInfo);
    // The extension was removed as PPM and registered as ppm, so removal ignores case too.
    QCOMPARE(m_formats.GraphicFromExtension(QStringLiteral("ppm")), TGraphicClass(nullptr));
    QCOMPARE(m_formats.GraphicFromExtension(QStringLiteral("pgm")), &TPPMGraphic::ClassInfo);
}

void tst_FileFormatList::graphicFromContent_data() {
    QTest::addColumn<QString>("source");  // fixture to copy, or empty for a text file
    QTest::addColumn<QString>("name");    // the name it gets
    QTest::addColumn<TGraphicClass>("expected");
    // Name and content disagree in several of these rows, and the content has to win.
    QTest::newRow("JPEG named .png") << "jpeg-baseline.jpg"
                                     << "page.png" << TGraphicClass(&TgexJpegImage::ClassInfo);
    QTest::newRow("PNG named .jpg") << "png-rgb8.png"
                                    << "scan.jpg" << TGraphicClass(&TPNGGraphic::ClassInfo);
    // The extension alone points to the JPEG decoder, but the data does not bear it out, so the
    // result must be null rather than a guess from the name.
    QTest::newRow("text named .jpg") << ""
                                     << "scan.jpg" << TGraphicClass(nullptr);
    QTest::newRow("BMP named .ico") << "bmp-24.bmp"
                                    << "x.ico" << TGraphicClass(&TgexBmpGraphic::ClassInfo);
    QTest::newRow("no extension") << "gif-single.gif"
                                  << "page" << TGraphicClass(&TGIFGraphic::ClassInfo);
    QTest::newRow("TIFF with bad first offset") << "tiff-bad-offset.tif"
                                                << "bad.tif" << TGraphicClass(nullptr);
    QTest::newRow("Photoshop named .pdd") << "psd-grey16-raw.pdd"
                                          << "a.pdd" << TGraphicClass(&TPSDGraphic::ClassInfo);
    QTest::newRow("Paint Shop Pro") << "psp-v3-rle.psp"
                                    << "a.tub" << TGraphicClass(&TPSPGraphic::ClassInfo);
}

void tst_FileFormatList::graphicFromContent() {
    QFETCH(QString, source);
    QFETCH(QString, name);
    QFETCH(TGraphicClass, expected);
    const QString target = m_dir.filePath(name);
    // Two rows write scan.jpg into the shared directory, and QFile::copy refuses to overwrite an
    // existing file.
    QFile::remove(target);
    if (source.isEmpty()) {
        // The file object ends with this block, which flushes and closes the file before it is
        // read back. The text is 48 bytes long, more than the 37 that the longest minimum in
        // signatureTests() asks for, so its length is no reason to reject it.
        QFile f(target);
        QVERIFY(f.open(QIODevice::WriteOnly));
        f.write("This is a plain text file, not an image at all.\n");
    } else {
        QVERIFY(QFile::copy(fixture(source), target));
    }
    QCOMPARE(m_formats.GraphicFromContent(target), expected);
}

void tst_FileFormatList::signatureTests_data() {
    QTest::addColumn<QByteArray>("data");
    QTest::addColumn<TGraphicClass>("expected");
    // A typed null, because a bare nullptr would not have the column's type.
    const TGraphicClass none = nullptr;
    // Several formats come as a pair of rows that pins the minimum length: the same head is
    // accepted at one size and refused one byte below it. For BMP that is 15 against 14.
    QTest::newRow("BMP, 15 bytes")
        << bytes({0x42, 0x4D}, 15) << TGraphicClass(&TgexBmpGraphic::ClassInfo);
    QTest::newRow("BMP, 14 bytes") << bytes({0x42, 0x4D}, 14) << none;
    QTest::newRow("JPEG, 13 bytes")
        << bytes({0xFF, 0xD8}, 13) << TGraphicClass(&TgexJpegImage::ClassInfo);
    QTest::newRow("JPEG, 12 bytes") << bytes({0xFF, 0xD8}, 12) << none;
    QTest::newRow("PNG, 18 bytes") << bytes({0x89, 0x50, 0x4E, 0x47, 0x0D, 0x0A, 0x1A, 0x0A}, 18)
                                   << TGraphicClass(&TPNGGraphic::ClassInfo);
    // Only the last signature byte differs, and 30 bytes are more than the 18 accepted above, so
    // the refusal comes from the signature.
    QTest::newRow("PNG, wrong byte")
        << bytes({0x89, 0x50, 0x4E, 0x47, 0x0D, 0x0A, 0x1A, 0x00}, 30) << none;
    QTest::newRow("GIF, 23 bytes") << text("GIF89a", 23) << TGraphicClass(&TGIFGraphic::ClassInfo);
    QTest::newRow("GIF, 22 bytes") << text("GIF89a", 22) << none;
    // Bytes 4 to 7 hold the offset of the first directory in the byte order that the first two
    // letters announce. Here it is 8, inside the 17 bytes.
    QTest::newRow("TIFF II, offset inside")
        << bytes({'I', 'I', 42, 0, 8, 0, 0, 0}, 17) << TGraphicClass(&TTIFFGraphic::ClassInfo);
    QTest::newRow("TIFF MM, offset inside")
        << bytes({'M', 'M', 0, 42, 0, 0, 0, 8}, 17) << TGraphicClass(&TTIFFGraphic::ClassInfo);
    QTest::newRow("TIFF, 16 bytes") << bytes({'I', 'I', 42, 0, 8, 0, 0, 0}, 16) << none;
    // The offset must be smaller than the size: 17 in a buffer of 17 bytes already points past the
    // last byte, which has index 16.
    QTest::newRow("TIFF, offset at the end") << bytes({'I', 'I', 42, 0, 17, 0, 0, 0}, 17) << none;
    // Read in big-endian order, the bytes 42, 0 give 10752 and not 42.
    QTest::newRow("TIFF MM read as II") << bytes({'M', 'M', 42, 0, 8, 0, 0, 0}, 17) << none;
    // The 64-bit offset starts at byte 8. Its value 16 lies within 20 bytes, while the next row
    // uses 20, which is just outside.
    QTest::newRow("BigTIFF") << bytes({'I', 'I', 43, 0, 8, 0, 0, 0, 16, 0, 0, 0, 0, 0, 0, 0}, 20)
                             << TGraphicClass(&TTIFFGraphic::ClassInfo);
    QTest::newRow("BigTIFF, offset beyond")
        << bytes({'I', 'I', 43, 0, 8, 0, 0, 0, 20, 0, 0, 0, 0, 0, 0, 0}, 20) << none;
    QTest::newRow("PPM P6, 11 bytes") << text("P6", 11) << TGraphicClass(&TPPMGraphic::ClassInfo);
    QTest::newRow("PPM P6, 10 bytes") << text("P6", 10) << none;
    QTest::newRow("PPM P7") << text("P7", 20) << none;
    // The version is big-endian, so the bytes 0, 1 mean 1.
    QTest::newRow("PSD version 1")
        << bytes({'8', 'B', 'P', 'S', 0, 1}, 27) << TGraphicClass(&TPSDGraphic::ClassInfo);
    QTest::newRow("PSD version 2 (large document)")
        << bytes({'8', 'B', 'P', 'S', 0, 2}, 27) << none;
    QTest::newRow("PSD, 26 bytes") << bytes({'8', 'B', 'P', 'S', 0, 1}, 26) << none;
    // The text takes 27 bytes and the rest is zero, so byte 32, the low byte of the version, can
    // be set by itself. The accepted range is checked at both ends: 3 and 19 pass, 2 and 20 do
    // not.
    QByteArray psp = text("Paint Shop Pro Image File\n\x1a", 37);
    psp[32] = 3;
    QTest::newRow("PSP version 3") << psp << TGraphicClass(&TPSPGraphic::ClassInfo);
    // The row above keeps its own copy of the array, so changing psp here does not alter it.
    psp[32] = 19;
    QTest::newRow("PSP version 19") << psp << TGraphicClass(&TPSPGraphic::ClassInfo);
    psp[32] = 2;
    QTest::newRow("PSP version 2") << psp << none;
    psp[32] = 20;
    QTest::newRow("PSP version 20") << psp << none;
    QTest::newRow("PSP, 36 bytes") << text("Paint Shop Pro Image File\n\x1a", 36) << none;
}

void tst_FileFormatList::signatureTests() {
    QFETCH(QByteArray, data);
    QFETCH(TGraphicClass, expected);
    // This overload takes a pointer and a size, so no file or name is involved and the bytes alone
    // decide.
    QCOMPARE(
        m_formats.GraphicFromContent(reinterpret_cast<const uchar*>(data.constData()), data.size()),
        expected);
}

// The guiless main creates a QCoreApplication, so the test runs without a display.
QTEST_GUILESS_MAIN(tst_FileFormatList)
#include "tst_FileFormatList.moc"
