// Damaged files: truncated and corrupted versions of every fixture, and headers that claim
// huge sizes, must fail with a failure kind, never crash, hang or allocate gigabytes.
#include <QtTest>

#include <zlib.h>

#include "FileFormatList.h"
#include "GraphicExGraphic.h"

namespace {

QString fixtureDir() {
    return QStringLiteral(QUILLAN_TEST_DATA "/imageformats");
}

// A file that cannot be opened comes back as an empty array, so callers must check what they got
// or see it fail in decoding.
QByteArray readFixture(const QString& name) {
    QFile f(fixtureDir() + QLatin1Char('/') + name);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

// Decodes with the class the content names, or with `forced` when given, so that a header
// damaged past recognition still reaches its decoder.
TLoadResult decode(const QByteArray& data, TGraphicClass forced = nullptr, int page = 0) {
    TFileFormatList formats;
    formats.RegisterDefaultFormats();
    const auto* bytes = reinterpret_cast<const uchar*>(data.constData());
    TGraphicClass cls = forced ? forced : formats.GraphicFromContent(bytes, data.size());
    if (!cls)
        return TLoadResult::Fail(TLoadFailure::InvalidGraphic);
    auto graphic = cls->create();
    return graphic->LoadFromMemoryByIndex(bytes, data.size(), page);
}

// The result is used after the local list is destroyed, so a class must not depend on the lifetime
// of the list that found it.
TGraphicClass classOf(const QByteArray& data) {
    TFileFormatList formats;
    formats.RegisterDefaultFormats();
    return formats.GraphicFromContent(reinterpret_cast<const uchar*>(data.constData()),
                                      data.size());
}

// Overwrites four existing bytes, highest first: 16000 is 0x3E80 and becomes 00 00 3E 80. The
// array must already reach at + 3.
void put32be(QByteArray& b, int at, quint32 v) {
    for (int i = 0; i < 4; ++i)
        b[at + i] = char(v >> (24 - 8 * i));
}
void put32le(QByteArray& b, int at, quint32 v) {
    for (int i = 0; i < 4; ++i)
        b[at + i] = char(v >> (8 * i));
}
void put16le(QByteArray& b, int at, quint32 v) {
    b[at] = char(v);
    b[at + 1] = char(v >> 8);
}
void put16be(QByteArray& b, int at, quint32 v) {
    b[at] = char(v >> 8);
    b[at + 1] = char(v);
}

// Sets a SHORT or LONG tag of the first directory of a little-endian TIFF.
void patchTiffTag(QByteArray& b, int tag, quint32 value) {
    const auto* d = reinterpret_cast<const uchar*>(b.constData());
    // Bytes 4 to 7 of the header give the directory's offset. There a two-byte count precedes
    // 12-byte entries, so with a directory at 8, entry 1 starts at 8 + 2 + 12 = 22.
    const quint32 ifd = d[4] | (d[5] << 8) | (d[6] << 16) | (quint32(d[7]) << 24);
    const int count = d[ifd] | (d[ifd + 1] << 8);
    for (int i = 0; i < count; ++i) {
        const int at = int(ifd) + 2 + 12 * i;
        if ((d[at] | (d[at + 1] << 8)) != tag)
            continue;
        const int type = d[at + 2] | (d[at + 3] << 8);
        // Type 3 is SHORT, whose value fills only the first two bytes of the field at + 8;
        // anything else is written as a four-byte LONG.
        if (type == 3)
            put16le(b, at + 8, value);
        else
            put32le(b, at + 8, value);
    }
}

}  // namespace

// QtTest calls each _data slot first, then runs its partner once for each row, so one bad fixture
// does not hide the results of the others.
class tst_DamagedImages : public QObject {
    Q_OBJECT
private slots:
    void truncatedFilesFail_data();
    void truncatedFilesFail();
    void corruptedBytesNeverCrash_data();
    void corruptedBytesNeverCrash();
    void hugeClaimedSizeFailsCleanly_data();
    void hugeClaimedSizeFailsCleanly();
    void tiffWithBadOffsetRefused();
};

// Rows come from the directory listing, so a new fixture is covered without a code change, but it
// must decode when whole. The bad-offset TIFF is left out because it has to fail even undamaged.
static void addEveryFixture() {
    QTest::addColumn<QString>("name");
    const QStringList files = QDir(fixtureDir()).entryList(QDir::Files, QDir::Name);
    for (const QString& f : files)
        if (f != QLatin1String("tiff-bad-offset.tif") && !f.endsWith(QLatin1String(".md")))
            QTest::newRow(qPrintable(f)) << f;
}

void tst_DamagedImages::truncatedFilesFail_data() {
    addEveryFixture();
}

void tst_DamagedImages::truncatedFilesFail() {
    QFETCH(QString, name);
    const QByteArray whole = readFixture(name);
    // Without this check, a fixture that never decodes would pass every cut below.
    QVERIFY(decode(whole).ok());
    const TGraphicClass cls = classOf(whole);
    // Cut inside the data at several places; every cut loses pixels, so each must fail.
    for (int percent : {10, 50, 80}) {
        // Integer division rounds down: 1234 bytes cut at 10 percent leaves 123.
        const QByteArray cut = whole.left(whole.size() * percent / 100);
        const TLoadResult result = decode(cut, cls);
        QVERIFY2(!result.ok(), qPrintable(QStringLiteral("%1 % still decodes").arg(percent)));
    }
}

void tst_DamagedImages::corruptedBytesNeverCrash_data() {
    addEveryFixture();
}

void tst_DamagedImages::corruptedBytesNeverCrash() {
    QFETCH(QString, name);
    const QByteArray whole = readFixture(name);
    const TGraphicClass cls = classOf(whole);
    // A null class would send decode back to content detection, and damaged headers could be
    // turned away before reaching a decoder.
    QVERIFY(cls);
    // Deterministic damage: single bytes set to extreme values all over the file, and
    // bursts of random bytes. Success or failure are both fine; crashing is not.
    QRandomGenerator rng(quint32(qHash(name)));
    // Each round starts from the intact file, so damage does not pile up. One to three bursts of
    // one to four bytes change at most 12 bytes.
    for (int i = 0; i < 300; ++i) {
        QByteArray damaged = whole;
        const int bursts = 1 + int(rng.bounded(3));
        for (int b = 0; b < bursts; ++b) {
            const int at = int(rng.bounded(whole.size()));
            const int len = 1 + int(rng.bounded(4));
            // The second condition clips a burst at the end: starting two bytes before it, a
            // length of 4 writes only 2.
            for (int k = 0; k < len && at + k < damaged.size(); ++k) {
                static const char extremes[] = {0, char(0xFF), char(0x7F), char(0x80)};
                // Odd rounds draw from the extremes, even rounds from all 256 values. A draw may
                // equal the old byte, so a round can leave the file unchanged.
                damaged[at + k] = i % 2 ? extremes[rng.bounded(4)] : char(rng.bounded(256));
            }
        }
        const TLoadResult result = decode(damaged, cls);
        if (result.ok())
            continue;
        QVERIFY(result.failure != TLoadFailure::None);
    }
}

void tst_DamagedImages::hugeClaimedSizeFailsCleanly_data() {
    QTest::addColumn<QByteArray>("data");
    QTest::addColumn<int>("failure");

    QByteArray bmp = readFixture(QStringLiteral("bmp-24.bmp"));
    // 16000 x 16000 lies within the pixel limit: only the file size can refuse it.
    put32le(bmp, 18, 16000);
    put32le(bmp, 22, 16000);
    QTest::newRow("BMP 16000 x 16000, data missing") << bmp << int(TLoadFailure::CorruptData);
    // The height stays 16000. The row above keeps its own data, because changing a shared
    // QByteArray detaches it first.
    put32le(bmp, 18, 100000);
    QTest::newRow("BMP wider than the limit") << bmp << int(TLoadFailure::InvalidGraphic);

    QByteArray ppm("P6\n16000 16000\n255\n");
    // 64 bytes stand against the 16000 x 16000 x 3 = 768,000,000 that the header promises.
    ppm.append(QByteArray(64, 'x'));
    QTest::newRow("PPM 16000 x 16000") << ppm << int(TLoadFailure::CorruptData);
    QByteArray pgm("P2\n16000 16000\n255\n1 2 3 4 5 6 7 8\n");
    QTest::newRow("plain PGM 16000 x 16000") << pgm << int(TLoadFailure::CorruptData);

    QByteArray psd = readFixture(QStringLiteral("psd-rgb8-rle.psd"));
    put32be(psd, 14, 16000);
    put32be(psd, 18, 16000);
    QTest::newRow("PSD 16000 x 16000") << psd << int(TLoadFailure::CorruptData);

    QByteArray png = readFixture(QStringLiteral("png-rgb8.png"));
    put32be(png, 16, 16000);
    put32be(png, 20, 16000);
    // The checksum covers the chunk type and its 13 data bytes, offsets 12 to 28. It must be
    // computed after both patches, or the file would be refused for its checksum instead of its
    // size.
    put32be(png, 29, quint32(crc32(0, reinterpret_cast<const Bytef*>(png.constData()) + 12, 17)));
    QTest::newRow("PNG 16000 x 16000") << png << int(TLoadFailure::CorruptData);

    QByteArray jpeg = readFixture(QStringLiteral("jpeg-baseline.jpg"));
    const int sof = int(jpeg.indexOf(QByteArray("\xFF\xC0", 2)));
    // After the two marker bytes come a two-byte length and one precision byte, which puts height
    // at + 5 and width at + 7.
    put16be(jpeg, sof + 5, 16000);
    put16be(jpeg, sof + 7, 16000);
    QTest::newRow("JPEG 16000 x 16000") << jpeg << int(TLoadFailure::CorruptData);

    QByteArray gif = readFixture(QStringLiteral("gif-single.gif"));
    // Only the logical screen grows; the frame's own descriptor keeps its size.
    put16le(gif, 6, 16000);
    put16le(gif, 8, 16000);
    QTest::newRow("GIF screen 16000 x 16000") << gif << int(TLoadFailure::CorruptData);

    QByteArray tiff = readFixture(QStringLiteral("tiff-lzw.tif"));
    patchTiffTag(tiff, 256, 16000);
    patchTiffTag(tiff, 257, 16000);
    QTest::newRow("TIFF 16000 x 16000") << tiff << int(TLoadFailure::CorruptData);

    QByteArray psp = readFixture(QStringLiteral("psp-v3-rle.psp"));
    // General attributes of a version 3 file: width and height follow the block header.
    const int attr = int(psp.indexOf(QByteArray("~BK\0", 4))) + 14;
    // With the marker at 36, attr is 50: width fills bytes 50 to 53 and height 54 to 57.
    put32le(psp, attr, 16000);
    put32le(psp, attr + 4, 16000);
    QTest::newRow("PSP 16000 x 16000") << psp << int(TLoadFailure::CorruptData);
}

void tst_DamagedImages::hugeClaimedSizeFailsCleanly() {
    QFETCH(QByteArray, data);
    QFETCH(int, failure);
    // No class is forced, so the patched header must still be recognised; otherwise decode returns
    // InvalidGraphic, which the CorruptData rows reject.
    const TLoadResult result = decode(data);
    QCOMPARE(int(result.failure), failure);
}

void tst_DamagedImages::tiffWithBadOffsetRefused() {
    const QByteArray bad = readFixture(QStringLiteral("tiff-bad-offset.tif"));
    QCOMPARE(classOf(bad), TGraphicClass(nullptr));
    // Even handed to the TIFF decoder directly, it is refused.
    TFileFormatList formats;
    formats.RegisterDefaultFormats();
    // The class is looked up by extension because content detection names none, and decode would
    // then stop before any decoder ran.
    QVERIFY(!decode(bad, formats.GraphicFromExtension(QStringLiteral("tif"))).ok());
}

QTEST_GUILESS_MAIN(tst_DamagedImages)
#include "tst_DamagedImages.moc"
