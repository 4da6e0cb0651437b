// Hostile and unlucky files through the real loaders: image headers claiming huge sizes or
// page counts, PNG data that inflates far beyond its size, RTF nested deeper than any
// writer nests or claiming a gigabyte of binary data, settings files with invalid UTF-8 and
// lines of ten megabytes. Each ends in a clear message (or, where the file is sound, in its
// page), takes boundedly more memory than the program had, and loses nothing.
#include "FileFormatList.h"
#include "IniStorage.h"
#include "LoadResult.h"
#include "PageDecoder.h"
#include "PeakMemory.h"
#include "RtfReader.h"

#include <QFile>
#include <QTemporaryDir>
#include <QTest>
#include <QTextDocument>

#include <zlib.h>

namespace {

// What one hostile file may cost above what the program held before it.
constexpr qint64 memoryBoundMiB = 512;

void put16le(QByteArray& b, int at, quint32 v) {
    b[at] = char(v);
    b[at + 1] = char(v >> 8);
}
void put32le(QByteArray& b, int at, quint32 v) {
    for (int i = 0; i < 4; ++i)
        b[at + i] = char(v >> (8 * i));
}
QByteArray be32(quint32 v) {
    QByteArray b(4, 0);
    for (int i = 0; i < 4; ++i)
        b[i] = char(v >> (24 - 8 * i));
    return b;
}

QByteArray fixture(const char* name) {
    QFile f(QStringLiteral(QUILLAN_TEST_DATA "/imageformats/") + QLatin1String(name));
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

// `total` zero bytes deflated as a zlib stream, without holding them all.
QByteArray deflatedZeros(qint64 total) {
    z_stream z = {};
    deflateInit(&z, 9);
    const QByteArray zeros(1 << 20, '\0');
    QByteArray out;
    char buffer[1 << 16];
    qint64 left = total;
    int flush = Z_NO_FLUSH;
    do {
        const qint64 n = std::min<qint64>(left, zeros.size());
        left -= n;
        flush = left == 0 ? Z_FINISH : Z_NO_FLUSH;
        z.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(zeros.constData()));
        z.avail_in = uInt(n);
        do {
            z.next_out = reinterpret_cast<Bytef*>(buffer);
            z.avail_out = sizeof buffer;
            deflate(&z, flush);
            out.append(buffer, int(sizeof buffer - z.avail_out));
        } while (z.avail_out == 0);
    } while (flush != Z_FINISH);
    deflateEnd(&z);
    return out;
}

QByteArray pngChunk(const char* type, const QByteArray& data) {
    const QByteArray body = QByteArray(type) + data;
    return be32(quint32(data.size())) + body +
           be32(quint32(
               crc32(0, reinterpret_cast<const Bytef*>(body.constData()), uInt(body.size()))));
}

QByteArray png(quint32 width, quint32 height, char colourType, const QByteArray& idat,
               const QByteArray& extra = {}) {
    QByteArray ihdr = be32(width) + be32(height);
    ihdr += char(8);
    ihdr += colourType;
    ihdr += QByteArray(3, '\0');
    return QByteArray("\x89PNG\r\n\x1a\n", 8) + pngChunk("IHDR", ihdr) + extra +
           pngChunk("IDAT", idat) + pngChunk("IEND", {});
}

// A little-endian TIFF of `pages` 1 x 1 grey pages sharing one strip; `loop` makes the
// last directory name the first one as its successor.
QByteArray tiffPages(int pages, bool loop) {
    QByteArray b("II*\0\0\0\0\0", 8);
    b += char(0x80);  // the strip, at offset 8
    b += char(0);
    const int first = int(b.size());
    put32le(b, 4, quint32(first));
    const quint16 tags[][3] = {{256, 3, 1}, {257, 3, 1}, {258, 3, 8}, {259, 3, 1},
                               {262, 3, 1}, {273, 4, 8}, {278, 3, 1}, {279, 4, 1}};
    constexpr int entries = sizeof tags / sizeof tags[0];
    constexpr int ifdSize = 2 + 12 * entries + 4;
    for (int p = 0; p < pages; ++p) {
        const int at = int(b.size());
        b.resize(at + ifdSize);
        put16le(b, at, entries);
        for (int e = 0; e < entries; ++e) {
            const int entry = at + 2 + 12 * e;
            put16le(b, entry, tags[e][0]);
            put16le(b, entry + 2, tags[e][1]);
            put32le(b, entry + 4, 1);
            put32le(b, entry + 8, tags[e][2]);
        }
        const bool last = p == pages - 1;
        put32le(b, at + 2 + 12 * entries, last ? (loop ? quint32(first) : 0) : quint32(b.size()));
    }
    return b;
}

// The figure goes into the log for the record, the bound into the verdict.
bool withinMemoryBound(const PeakMemory& memory) {
    qInfo("peak memory above the start: %lld MiB", memory.GrowthMiB());
    return memory.GrowthMiB() < memoryBoundMiB;
}

}  // namespace

Q_DECLARE_METATYPE(TLoadFailure)

class tst_HostileFiles : public QObject {
    Q_OBJECT
private:
    QTemporaryDir m_dir;

    QString write(const QString& name, const QByteArray& data) {
        const QString path = m_dir.filePath(name);
        QFile f(path);
        if (!f.open(QIODevice::WriteOnly) || f.write(data) != data.size())
            return {};
        return path;
    }

private slots:
    void images_data() {
        QTest::addColumn<QString>("name");
        QTest::addColumn<QByteArray>("data");
        QTest::addColumn<int>("pages");  // 0: refused with the message of `failure`
        QTest::addColumn<TLoadFailure>("failure");
        const auto invalid = TLoadFailure::InvalidGraphic;
        const auto corrupt = TLoadFailure::CorruptData;
        const auto none = TLoadFailure::None;

        QByteArray bmp = fixture("bmp-24.bmp");
        put32le(bmp, 18, 100000);
        put32le(bmp, 22, 100000);
        QTest::newRow("BMP claiming 100000 x 100000") << "huge.bmp" << bmp << 0 << invalid;

        QTest::newRow("PPM claiming 30000 x 30000")
            << "huge.ppm" << QByteArray("P6\n30000 30000\n255\n").append(64, 'x') << 0 << invalid;

        QByteArray psd = fixture("psd-rgb8-rle.psd");
        psd[12] = 0;
        psd[13] = 56;  // channels
        for (int at : {14, 18}) {
            psd[at] = 0;
            psd[at + 1] = 0;
            psd[at + 2] = char(0x75);
            psd[at + 3] = char(0x30);
        }
        QTest::newRow("PSD claiming 30000 x 30000 in 56 channels")
            << "huge.psd" << psd << 0 << invalid;

        QByteArray gif = fixture("gif-single.gif");
        put16le(gif, 6, 65535);
        put16le(gif, 8, 65535);
        QTest::newRow("GIF screen 65535 x 65535") << "huge.gif" << gif << 0 << corrupt;

        QByteArray jpeg = fixture("jpeg-baseline.jpg");
        const int sof = int(jpeg.indexOf(QByteArray("\xFF\xC0", 2)));
        for (int at : {sof + 5, sof + 7}) {
            jpeg[at] = char(0xFF);
            jpeg[at + 1] = char(0xDC);
        }
        QTest::newRow("JPEG claiming 65500 x 65500") << "huge.jpg" << jpeg << 0 << corrupt;

        QByteArray tiffEntries = tiffPages(1, false);
        put16le(tiffEntries, 10, 65535);  // the directory claims 65535 entries
        QTest::newRow("TIFF directory claiming 65535 entries")
            << "entries.tif" << tiffEntries << 0 << corrupt;
        QTest::newRow("TIFF directories in a loop")
            << "loop.tif" << tiffPages(3, true) << 3 << none;
        QTest::newRow("TIFF of 20000 pages")
            << "pages.tif" << tiffPages(20000, false) << 20000 << none;

        // 12000 x 12000 RGB of zeros: 430 MB of rows from 420 KB, a 550 MB bitmap.
        QTest::newRow("PNG inflating 1000 times into a bitmap beyond the budget")
            << "bomb.png" << png(12000, 12000, 2, deflatedZeros(qint64(12000) * (1 + 36000))) << 0
            << TLoadFailure::OutOfMemory;
        // The header asks for 4 KB of rows; the data inflates to 256 MB.
        QTest::newRow("PNG whose data inflates far beyond its rows")
            << "overflowing.png" << png(64, 64, 0, deflatedZeros(qint64(256) << 20)) << 1 << none;
        QTest::newRow("PNG with a text chunk inflating to 256 MB")
            << "text.png"
            << png(64, 64, 0, deflatedZeros(64 * 65),
                   pngChunk("zTXt",
                            QByteArray("Comment\0\0", 9) + deflatedZeros(qint64(256) << 20)))
            << 1 << none;
        // A hundred bytes whose sPLT chunk claims 1.3 GB, with the file ending just after the
        // chunk's type or a little later: libpng would allocate and clear that much before
        // finding that the file ends.
        QByteArray palette = png(13, 7, 3, {});
        palette.truncate(palette.indexOf("IDAT") - 4);
        palette += be32(0x4E504474) + QByteArray("sPLT");
        for (const int tail : {1, 60})
            QTest::addRow("PNG with a chunk claiming 1.3 GB, %d bytes of it", tail)
                << "chunk.png" << palette + QByteArray(tail, 'x') << 0 << TLoadFailure::PngError;
    }
    void images() {
        QFETCH(QString, name);
        QFETCH(QByteArray, data);
        QFETCH(int, pages);
        QFETCH(TLoadFailure, failure);
        const QString path = write(name, data);
        QVERIFY(!path.isEmpty());
        TFileFormatList formats;
        formats.RegisterDefaultFormats();

        PeakMemory memory;
        const TDecodedPage decoded = DecodePage(formats, path, 1, true);
        QVERIFY(withinMemoryBound(memory));
        QCOMPARE(decoded.result.failure, failure);
        if (pages == 0) {
            QVERIFY(!TLoadMessages::Text(decoded.result).isEmpty());
        } else {
            QVERIFY2(decoded.ok(), qPrintable(TLoadMessages::Text(decoded.result)));
            QCOMPARE(decoded.pageCount, pages);
        }
    }

    void rtf_data() {
        QTest::addColumn<QByteArray>("data");
        const int depth = 100000;
        QTest::newRow("nested 100000 groups deep")
            << QByteArray("{\\rtf1 ") + QByteArray(depth, '{') + "x" + QByteArray(depth, '}') + "}";
        QTest::newRow("\\bin claiming a gigabyte")
            << QByteArray("{\\rtf1{\\pict\\pngblip\\bin1000000000 \x89PNG\r\n\x1a\n}}");
        QTest::newRow("\\bin claiming more than a number holds")
            << QByteArray("{\\rtf1{\\pict\\bin99999999999999999999 abc}}");
        QTest::newRow("\\bin with a negative length, never closed")
            << QByteArray("{\\rtf1 a\\bin-2147483648 b{\\b c");
    }
    void rtf() {
        QFETCH(QByteArray, data);
        QTextDocument doc;
        doc.setPlainText(QStringLiteral("The user's text"));
        PeakMemory memory;
        const RtfReadResult result = RtfReader::Read(data, &doc);
        QVERIFY(withinMemoryBound(memory));
        QVERIFY(!result.Ok);
        QVERIFY(!result.Error.isEmpty());
        QCOMPARE(doc.toPlainText(), QStringLiteral("The user's text"));
    }

    void settingsFiles_data() {
        QTest::addColumn<QByteArray>("data");
        QTest::addColumn<bool>("damaged");
        const QByteArray tenMiB(10 << 20, 'x');
        QTest::newRow("invalid UTF-8 and a 10 MB line that is no setting")
            << QByteArray("[TMainForm]\nZoomStep=33\nName=Caf\xE9\n") + tenMiB +
                   "\xFF\xFE\nAfter=1\n"
            << true;
        QTest::newRow("a value of 10 MB")
            << QByteArray("[TMainForm]\nZoomStep=33\nAfter=") + tenMiB + "\n"
            << false;
        QTest::newRow("a section name of 10 MB")
            << QByteArray("[TMainForm]\nZoomStep=33\n[") + tenMiB + "]\nAfter=1\n"
            << false;
    }
    void settingsFiles() {
        QFETCH(QByteArray, data);
        QFETCH(bool, damaged);
        const QString path = write(QStringLiteral("Quillan.ini"), data);
        QFile::remove(path + QStringLiteral(".damaged"));
        PeakMemory memory;
        IniStorage storage(path);
        const IniFile::LoadResult loaded = storage.Load();
        QVERIFY(withinMemoryBound(memory));
        QCOMPARE(storage.ReadInteger(QStringLiteral("ZoomStep"), 0), 33);
        if (!damaged) {
            QCOMPARE(loaded.status, IniFile::LoadStatus::Ok);
            return;
        }
        // The message names the copy, which holds the file exactly as it was.
        QCOMPARE(loaded.status, IniFile::LoadStatus::Damaged);
        QVERIFY(!loaded.error.isEmpty());
        QFile copy(storage.DamagedCopy());
        QVERIFY(copy.open(QIODevice::ReadOnly));
        QVERIFY(copy.readAll() == data);
    }
};

QTEST_GUILESS_MAIN(tst_HostileFiles)
#include "tst_HostileFiles.moc"
