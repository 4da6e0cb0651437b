// A JPEG page decoded reduced (libjpeg-turbo's DCT scaling) and resampled the rest of the way
// must show the same picture as the full decode resampled to the same zoom: within 1 % RMSE,
// for each reduction, odd sizes, grey pages and pages the EXIF orientation turns. The filter
// keeps at least the last halving (see ImageRenderer::ReductionForZoom).
#include <QBuffer>
#include <QTemporaryDir>
#include <QTest>
#include <cmath>

#include "../../bench/imageformats/SyntheticPage.h"
#include "ExifOrientation.h"
#include "FileFormatList.h"
#include "ImageOrientation.h"
#include "ImageRenderer.h"
#include "PageDecoder.h"
#include "Resampler.h"

namespace {

// The page as a JPEG file; with an EXIF orientation, the page is stored turned so that the
// orientation brings it upright again.
QString writeJpeg(const QString& file, const QImage& upright, bool grey, int orientation) {
    QImage stored = upright;
    if (orientation == 6)
        stored = ImageOrientation::RotatedClockwise(upright, 3);
    else if (orientation == 3)
        stored = ImageOrientation::RotatedClockwise(upright, 2);
    else if (orientation == 8)
        stored = ImageOrientation::RotatedClockwise(upright, 1);
    if (grey)
        stored = stored.convertToFormat(QImage::Format_Grayscale8);
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    if (!stored.save(&buffer, "JPEG", 90))
        return {};
    if (orientation) {
        const QByteArray exif = ExifOrientationPayload(orientation);
        QByteArray segment("\xFF\xE1", 2);
        segment.append(char((exif.size() + 2) >> 8)).append(char((exif.size() + 2) & 0xFF));
        bytes.insert(2, segment + exif);
    }
    QFile out(file);
    if (!out.open(QIODevice::WriteOnly) || out.write(bytes) != bytes.size())
        return {};
    return file;
}

// Root mean square difference over the colour channels, in percent of full scale.
double rmsePercent(const QImage& a, const QImage& b) {
    const QImage x = a.convertToFormat(QImage::Format_RGB32);
    const QImage y = b.convertToFormat(QImage::Format_RGB32);
    double sum = 0;
    for (int row = 0; row < x.height(); ++row) {
        const QRgb* p = reinterpret_cast<const QRgb*>(x.constScanLine(row));
        const QRgb* q = reinterpret_cast<const QRgb*>(y.constScanLine(row));
        for (int col = 0; col < x.width(); ++col) {
            const int dr = qRed(p[col]) - qRed(q[col]);
            const int dg = qGreen(p[col]) - qGreen(q[col]);
            const int db = qBlue(p[col]) - qBlue(q[col]);
            sum += dr * dr + dg * dg + db * db;
        }
    }
    return 100.0 * std::sqrt(sum / (3.0 * x.width() * x.height())) / 255.0;
}

}  // namespace

class tst_ReducedDecode : public QObject {
    Q_OBJECT
private:
    QTemporaryDir m_dir;
    TFileFormatList m_formats;

private slots:
    void initTestCase() {
        QVERIFY(m_dir.isValid());
        m_formats.RegisterDefaultFormats();
    }

    // `reduction`: for the filter's picture; `firstView`: for the page's first view, the
    // smallest scale that still holds the pixels shown.
    void reductionFollowsTheZoom_data() {
        QTest::addColumn<int>("zoom");
        QTest::addColumn<int>("reduction");
        QTest::addColumn<int>("firstView");
        QTest::newRow("20 %") << 20 << 2 << 4;
        QTest::newRow("25 %") << 25 << 2 << 4;
        QTest::newRow("26 %") << 26 << 1 << 2;
        QTest::newRow("50 %") << 50 << 1 << 2;
        QTest::newRow("51 %") << 51 << 1 << 1;
        QTest::newRow("100 %") << 100 << 1 << 1;
        QTest::newRow("400 %") << 400 << 1 << 1;
    }
    void reductionFollowsTheZoom() {
        QFETCH(int, zoom);
        QFETCH(int, reduction);
        QFETCH(int, firstView);
        QCOMPARE(ImageRenderer::ReductionForZoom(zoom), reduction);
        QCOMPARE(ImageRenderer::FirstViewReduction(zoom), firstView);
    }

    // `used`: the reduction the decoder settles on; a page turned by its EXIF orientation
    // whose flipped side is not made of whole reduced pixels is decoded in full.
    void reducedDecodeShowsTheSamePicture_data() {
        QTest::addColumn<QSize>("size");  // upright
        QTest::addColumn<bool>("grey");
        QTest::addColumn<int>("orientation");
        QTest::addColumn<int>("reduction");
        QTest::addColumn<int>("used");
        QTest::addColumn<double>("scale");  // of the full page, as shown
        for (int n : {2, 4, 8}) {
            // The filter does the last halving, as the view has it.
            const double scale = 0.5 / n;
            const QByteArray tag = "1/" + QByteArray::number(n);
            QTest::newRow(tag + " even") << QSize(1600, 1200) << false << 0 << n << n << scale;
            QTest::newRow(tag + " odd") << QSize(1203, 907) << false << 0 << n << n << scale;
            QTest::newRow(tag + " grey odd") << QSize(1001, 1333) << true << 0 << n << n << scale;
            // Turned a quarter clockwise: the stored height becomes the upright width.
            QTest::newRow(tag + " EXIF 6") << QSize(1200, 907) << false << 6 << n << n << scale;
            QTest::newRow(tag + " EXIF 3 grey")
                << QSize(1600, 1200) << true << 3 << n << n << scale;
        }
        QTest::newRow("EXIF 6, odd turned side")
            << QSize(1203, 907) << false << 6 << 2 << 1 << 0.25;
        QTest::newRow("EXIF 8, odd turned side")
            << QSize(1200, 907) << false << 8 << 2 << 1 << 0.25;
        QTest::newRow("EXIF 8") << QSize(1203, 904) << false << 8 << 4 << 4 << 0.125;
        // The view's lowest zoom: 20 % from the half-size decode.
        QTest::newRow("20 % from 1/2") << QSize(1203, 907) << false << 0 << 2 << 2 << 0.2;
        QTest::newRow("20 % from 1/2 grey") << QSize(1001, 1333) << true << 0 << 2 << 2 << 0.2;
    }
    void reducedDecodeShowsTheSamePicture() {
        QFETCH(QSize, size);
        QFETCH(bool, grey);
        QFETCH(int, orientation);
        QFETCH(int, reduction);
        QFETCH(int, used);
        QFETCH(double, scale);
        const QString file =
            writeJpeg(m_dir.filePath(QStringLiteral("%1-%2x%3-%4-%5.jpg")
                                         .arg(QTest::currentDataTag())
                                         .arg(size.width())
                                         .arg(size.height())
                                         .arg(grey)
                                         .arg(orientation)
                                         .replace(QLatin1Char(' '), QLatin1Char('_'))
                                         .replace(QLatin1Char('/'), QLatin1Char('_'))
                                         .replace(QLatin1Char('%'), QLatin1Char('p'))),
                      SyntheticPage(size.width(), size.height(), !grey), grey, orientation);
        QVERIFY(!file.isEmpty());

        const TDecodedPage full = DecodePage(m_formats, file, 1, true);
        const TDecodedPage reduced = DecodePage(m_formats, file, 1, true, reduction);
        reduction = used;
        QVERIFY(full.ok());
        QVERIFY(reduced.ok());
        QCOMPARE(full.reduction, 1);
        QCOMPARE(full.image.size(), size);
        QCOMPARE(full.fullSize, size);
        QCOMPARE(reduced.reduction, reduction);
        QCOMPARE(reduced.fullSize, size);
        // Each side divided and rounded up, as libjpeg's scaling makes it.
        QCOMPARE(reduced.image.size(), QSize((size.width() + reduction - 1) / reduction,
                                             (size.height() + reduction - 1) / reduction));
        QCOMPARE(reduced.image.format(), full.image.format());

        const QRect shown(QPoint(0, 0), Resampler::ScaledSize(size, scale));
        const QImage expected = Resampler::Render(full.image, shown, scale, sfLanczos, 1);
        const QImage actual =
            Resampler::Render(reduced.image, shown, scale * reduction, sfLanczos, 1);
        QCOMPARE(actual.size(), expected.size());
        const double rmse = rmsePercent(actual, expected);
        qInfo("RMSE %.3f %%", rmse);
        QVERIFY2(rmse < 1.0, qPrintable(QStringLiteral("RMSE %1 %").arg(rmse)));
    }

    // Formats that cannot decode reduced deliver the whole page and say so.
    void otherFormatsDecodeInFull() {
        const QString file = m_dir.filePath(QStringLiteral("page.png"));
        QVERIFY(SyntheticPage(803, 601, true).save(file, "PNG"));
        const TDecodedPage page = DecodePage(m_formats, file, 1, true, 4);
        QVERIFY(page.ok());
        QCOMPARE(page.reduction, 1);
        QCOMPARE(page.image.size(), QSize(803, 601));
        QCOMPARE(page.fullSize, QSize(803, 601));
    }
};

QTEST_GUILESS_MAIN(tst_ReducedDecode)
#include "tst_ReducedDecode.moc"
