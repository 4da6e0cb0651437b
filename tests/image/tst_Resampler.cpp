// The resampler: known values of a 4 x 4 pattern through each filter, agreement with a
// direct (slow, floating-point) evaluation of each kernel, and the property the view relies
// on: a sub-rectangle renders exactly as the same crop of the whole render.
#include <QtTest>

#include "NoiseImage.h"

#include <cmath>
#include <numbers>

#include "ImageRenderer.h"
#include "Resampler.h"

// Checks Resampler::Render in three ways: against values worked out by hand, against a slow
// floating-point reference, and against other renders of the same page that must match pixel for
// pixel. The reference is sample1d(), which weights source pixels with kernel(); it works along
// one axis, so tests compare one row or column at a time. Qt Test runs a test once per row of its
// matching _data function, and QFETCH reads the columns by name. Declaring the filter enum as a
// metatype lets it travel through those columns.
Q_DECLARE_METATYPE(TStretchFilter)

namespace {

// Red varies along x only, green along y only, blue is flat: each pass shows on its own.
constexpr int kRamp[4] = {0, 64, 128, 255};

QImage pattern4x4() {
    QImage image(4, 4, QImage::Format_RGB32);
    for (int y = 0; y < 4; ++y)
        for (int x = 0; x < 4; ++x)
            image.setPixel(x, y, qRgb(kRamp[x], kRamp[y], 77));
    return image;
}

// The kernels written out plainly, as the published definitions give them.
double kernel(TStretchFilter f, double x) {
    const double a = std::abs(x);
    auto sinc = [](double v) {
        // A source pixel exactly at the output centre would give 0/0; at 20 %, output 0 has its
        // centre at 0.5 / 0.2 - 0.5 = 2, so pixel 2 hits this case.
        return v == 0 ? 1.0 : std::sin(std::numbers::pi * v) / (std::numbers::pi * v);
    };
    switch (f) {
        case sfDraft:
            // Uses the signed x, unlike the other kernels: the half-open interval counts a pixel
            // lying exactly on a boundary for one neighbour, not both.
            return x >= -0.5 && x < 0.5 ? 1 : 0;
        case sfLinear:
            return a < 1 ? 1 - a : 0;
        case sfCosine:
            return a < 1 ? (1 + std::cos(std::numbers::pi * a)) / 2 : 0;
        case sfSpline:
            // The two pieces must meet at a = 1, where both give 1/6. The weight at 0 is only 2/3,
            // so this filter softens the picture even at 100 %.
            return a < 1 ? (3 * a * a * a - 6 * a * a + 4) / 6 : a < 2 ? std::pow(2 - a, 3) / 6 : 0;
        case sfLanczos:
            return a < 3 ? sinc(x) * sinc(x / 3) : 0;
        case sfMitchell:
            return a < 1   ? (7 * a * a * a - 12 * a * a + 16.0 / 3) / 6
                   : a < 2 ? (-7.0 / 3 * a * a * a + 12 * a * a - 20 * a + 32.0 / 3) / 6
                           : 0;
        // sfNearest ends here with no weight at all. sample1d() would then divide 0 by 0, so the
        // reference must not be asked for that filter.
        default:
            return 0;
    }
}

// One channel of one output sample along one axis, evaluated directly.
double sample1d(const std::function<double(int)>& src, int n, double scale, TStretchFilter f,
                int out) {
    // Maps the middle of the output pixel to source coordinates in which pixel j is centred on j.
    // At 50 %, output 1 gives 1.5 / 0.5 - 0.5 = 2.5, halfway between pixels 2 and 3.
    const double centre = (out + 0.5) / scale - 0.5;
    // Shrinking widens the kernel so that every source pixel contributes: at 50 % it is stretched
    // by 2. Enlarging leaves it at its own width.
    const double fs = std::max(1.0, 1.0 / scale);
    double sum = 0, wsum = 0;
    // The range only has to be wider than any kernel, as pixels out of reach weigh 0. At 73 % the
    // margin is 30 pixels, while Lanczos reaches 3 / 0.73, about 4.1.
    for (int j = -20 * int(fs) - 10; j < n + 20 * int(fs) + 10; ++j) {
        const double w = kernel(f, (j - centre) / fs);
        sum += w * src(std::clamp(j, 0, n - 1));
        wsum += w;
    }
    // The weights do not add up to 1 by themselves: linear at 50 % gives 0.25 + 0.75 + 0.75 + 0.25
    // = 2, and the division turns them into 1/8 3/8 3/8 1/8.
    return sum / wsum;
}

}  // namespace

class tst_Resampler : public QObject {
    Q_OBJECT
private slots:
    void knownValues_data();
    void knownValues();
    void matchesDirectEvaluation_data();
    void matchesDirectEvaluation();
    void subRectangleEqualsCrop_data();
    void subRectangleEqualsCrop();
    void flatImageStaysFlat();
    void threadsGiveTheSamePixels();
    void zoom100CopiesAndOutsideIsBlack();
    void renderViewChecksZoomAndPicksFilter();
    void greyPageRendersLikeItsRgbCopy();
};

void tst_Resampler::knownValues_data() {
    QTest::addColumn<TStretchFilter>("filter");
    QTest::addColumn<int>("zoom");
    // The list's length is also the side of the square rendered, so it must match the zoom: 2
    // entries at 50 %, 8 at 200 %.
    QTest::addColumn<QList<int>>("expected");  // along either axis
    // Nearest takes the pixel under each output centre.
    QTest::newRow("nearest 50") << sfNearest << 50 << QList<int>{64, 255};
    QTest::newRow("nearest 200") << sfNearest << 200
                                 << QList<int>{0, 0, 64, 64, 128, 128, 255, 255};
    // Draft averages the pixels each output pixel covers.
    QTest::newRow("draft 50") << sfDraft << 50 << QList<int>{32, 192};
    // When enlarging, the box stays one source pixel wide and holds a single pixel, hence the same
    // values as nearest.
    QTest::newRow("draft 200") << sfDraft << 200 << QList<int>{0, 0, 64, 64, 128, 128, 255, 255};
    // Linear at 50 %: weights 1/8 3/8 3/8 1/8, the edge pixel repeated beyond the border.
    QTest::newRow("linear 50") << sfLinear << 50 << QList<int>{40, 184};
    // Linear at 200 %: weights 3/4 and 1/4 of the two nearest pixels.
    QTest::newRow("linear 200") << sfLinear << 200 << QList<int>{0, 16, 48, 80, 112, 160, 223, 255};
}

void tst_Resampler::knownValues() {
    QFETCH(TStretchFilter, filter);
    QFETCH(int, zoom);
    QFETCH(QList<int>, expected);
    const QImage out =
        Resampler::Render(pattern4x4(), QRect(0, 0, int(expected.size()), int(expected.size())),
                          zoom / 100.0, filter, 1);
    for (int i = 0; i < expected.size(); ++i) {
        // Red is the same in every row and green in every column, so the first row and first
        // column are enough.
        QCOMPARE(qRed(out.pixel(i, 0)), expected[i]);    // horizontal pass
        QCOMPARE(qGreen(out.pixel(0, i)), expected[i]);  // vertical pass
        // A flat channel keeps its value only if the weights of each pass add up to one.
        QCOMPARE(qBlue(out.pixel(i, i)), 77);
        QCOMPARE(qAlpha(out.pixel(i, i)), 255);
    }
}

// Nearest is left out because kernel() has no weights for it.
void tst_Resampler::matchesDirectEvaluation_data() {
    QTest::addColumn<TStretchFilter>("filter");
    QTest::addColumn<int>("zoom");
    for (TStretchFilter f : {sfDraft, sfLinear, sfCosine, sfSpline, sfLanczos, sfMitchell})
        for (int zoom : {20, 50, 73, 200, 300, 1000})
            QTest::addRow("filter %d at %d", int(f), zoom) << f << zoom;
}

void tst_Resampler::matchesDirectEvaluation() {
    QFETCH(TStretchFilter, filter);
    QFETCH(int, zoom);
    const double scale = zoom / 100.0;
    // A ramp pattern on the 4 x 4 image and a random row of 37 pixels cover edges and inner
    // windows; the 8-bit intermediate row allows one level of difference.
    const QImage small = pattern4x4();
    const QSize size = Resampler::ScaledSize(small.size(), scale);
    const QImage out = Resampler::Render(small, QRect(QPoint(0, 0), size), scale, filter, 1);
    // One index serves both axes because the pattern is square and its output is as high as it is
    // wide.
    for (int i = 0; i < size.width(); ++i) {
        const double r = sample1d([](int j) { return kRamp[j]; }, 4, scale, filter, i);
        // Lanczos and Mitchell have negative weights, so the reference can leave 0..255; it is
        // clamped as an 8-bit channel must be.
        QVERIFY2(
            qAbs(qRed(out.pixel(i, 0)) - std::clamp(r, 0.0, 255.0)) <= 1.0,
            qPrintable(
                QStringLiteral("x %1: %2, expected %3").arg(i).arg(qRed(out.pixel(i, 0))).arg(r)));
        const double g = sample1d([](int j) { return kRamp[j]; }, 4, scale, filter, i);
        QVERIFY(qAbs(qGreen(out.pixel(0, i)) - std::clamp(g, 0.0, 255.0)) <= 1.0);
    }
    // With a height of one, the vertical pass sees the same pixel repeated and changes nothing,
    // which leaves the horizontal pass to be compared.
    const QImage row = noise(37, 1, 5);
    const QSize rowSize = Resampler::ScaledSize(row.size(), scale);
    const QImage rowOut = Resampler::Render(row, QRect(QPoint(0, 0), rowSize), scale, filter, 1);
    for (int i = 0; i < rowSize.width(); ++i) {
        const double v =
            sample1d([&](int j) { return qRed(row.pixel(j, 0)); }, 37, scale, filter, i);
        QVERIFY2(qAbs(qRed(rowOut.pixel(i, 0)) - std::clamp(v, 0.0, 255.0)) <= 1.0,
                 qPrintable(QStringLiteral("x %1: %2, expected %3")
                                .arg(i)
                                .arg(qRed(rowOut.pixel(i, 0)))
                                .arg(v)));
    }
}

void tst_Resampler::subRectangleEqualsCrop_data() {
    QTest::addColumn<TStretchFilter>("filter");
    QTest::addColumn<int>("zoom");
    for (TStretchFilter f :
         {sfNearest, sfDraft, sfLinear, sfCosine, sfSpline, sfLanczos, sfMitchell})
        for (int zoom : {20, 37, 100, 150, 333})
            QTest::addRow("filter %d at %d", int(f), zoom) << f << zoom;
}

void tst_Resampler::subRectangleEqualsCrop() {
    QFETCH(TStretchFilter, filter);
    QFETCH(int, zoom);
    const QImage page = noise(97, 61, 11);
    const double scale = zoom / 100.0;
    const QRect whole(QPoint(0, 0), Resampler::ScaledSize(page.size(), scale));
    const QImage full = Resampler::Render(page, whole, scale, filter, 1);
    // Inside, touching each edge, and one pixel.
    const QRect parts[] = {
        QRect(whole.width() / 3, whole.height() / 4, whole.width() / 3, whole.height() / 2),
        QRect(0, 0, whole.width() / 2 + 1, 3), QRect(whole.width() - 5, whole.height() - 7, 5, 7),
        QRect(whole.width() / 2, whole.height() / 2, 1, 1)};
    for (const QRect& part : parts) {
        // The part is given in coordinates of the whole zoomed page. Sample positions must follow
        // from those, not from the part's own corner, or pieces drawn separately would not join.
        // No tolerance is allowed here.
        const QImage piece = Resampler::Render(page, part, scale, filter, 1);
        QCOMPARE(piece, full.copy(part));
    }
}

void tst_Resampler::flatImageStaysFlat() {
    QImage flat(41, 23, QImage::Format_RGB32);
    // The 255 channel is the sensitive one: weights adding up to slightly less than one would
    // already show as 254.
    flat.fill(qRgb(200, 13, 255));
    for (TStretchFilter f :
         {sfNearest, sfDraft, sfLinear, sfCosine, sfSpline, sfLanczos, sfMitchell}) {
        for (int zoom : {20, 45, 250}) {
            const double scale = zoom / 100.0;
            const QImage out = Resampler::Render(
                flat, QRect(QPoint(0, 0), Resampler::ScaledSize(flat.size(), scale)), scale, f);
            for (int y = 0; y < out.height(); ++y)
                for (int x = 0; x < out.width(); ++x)
                    QCOMPARE(out.pixel(x, y), qRgb(200, 13, 255));
        }
    }
}

void tst_Resampler::threadsGiveTheSamePixels() {
    const QImage page = noise(400, 300, 3);
    for (TStretchFilter f : {sfNearest, sfLanczos}) {
        // Starts away from the origin and stays inside the 1000 x 750 zoomed page, so every output
        // pixel has a source.
        const QRect target(10, 20, 700, 500);
        QCOMPARE(Resampler::Render(page, target, 2.5, f, 2),
                 Resampler::Render(page, target, 2.5, f, 1));
    }
}

void tst_Resampler::zoom100CopiesAndOutsideIsBlack() {
    const QImage page = noise(20, 10, 9);
    // Lanczos is zero at every whole distance but 0, so at 100 % filtering and copying agree; the
    // spline would blur instead.
    QCOMPARE(Resampler::Render(page, QRect(3, 2, 5, 4), 1.0, sfLanczos), page.copy(3, 2, 5, 4));
    // A target beyond the image's right edge: the missing part is black.
    const QImage out = Resampler::Render(page, QRect(18, 0, 4, 2), 1.0, sfLinear);
    // Columns 0 and 1 of the output are page columns 18 and 19, the last ones; column 2 is the
    // first outside. The edge pixel is repeated for the filter's weights, but not painted beyond
    // the page.
    QCOMPARE(out.pixel(1, 0), page.pixel(19, 0));
    QCOMPARE(out.pixel(2, 0), qRgb(0, 0, 0));
    // A null page gives a null result, which callers can test for.
    QVERIFY(Resampler::Render(QImage(), QRect(0, 0, 4, 4), 2.0, sfLinear).isNull());
}

void tst_Resampler::renderViewChecksZoomAndPicksFilter() {
    const QImage page = noise(50, 50, 1);
    // Both ends of the zoom range are inclusive: 20 and 1000 render, while 19 and 1001 give a null
    // image.
    QVERIFY(ImageRenderer::RenderView(page, QRect(0, 0, 10, 10), 19, sfLinear).isNull());
    QVERIFY(ImageRenderer::RenderView(page, QRect(0, 0, 10, 10), 1001, sfLinear).isNull());
    QVERIFY(!ImageRenderer::RenderView(page, QRect(0, 0, 10, 10), 20, sfLinear).isNull());
    QVERIFY(!ImageRenderer::RenderView(page, QRect(0, 0, 10, 10), 1000, sfLinear).isNull());
    // The last argument is the filter for shrinking and the middle one applies from 100 % up, so
    // 100 itself counts as enlarging.
    QCOMPARE(ImageRenderer::FilterForZoom(99, sfMitchell, sfLanczos), sfLanczos);
    QCOMPARE(ImageRenderer::FilterForZoom(100, sfMitchell, sfLanczos), sfMitchell);
    QCOMPARE(ImageRenderer::ZoomedSize(QSize(6000, 8000), 25), QSize(1500, 2000));
}

void tst_Resampler::greyPageRendersLikeItsRgbCopy() {
    // An 8-bit grey page must give exactly the pixels of the same page held as RGB32.
    const QImage grey = noise(83, 59, 21).convertToFormat(QImage::Format_Grayscale8);
    // Made from the grey page, not from the noise, so both inputs hold identical grey levels and
    // any difference comes from the resampler.
    const QImage rgb = grey.convertToFormat(QImage::Format_RGB32);
    for (TStretchFilter f :
         {sfNearest, sfDraft, sfLinear, sfCosine, sfSpline, sfLanczos, sfMitchell}) {
        for (int zoom : {20, 37, 100, 250}) {
            const double scale = zoom / 100.0;
            const QSize size = Resampler::ScaledSize(grey.size(), scale);
            // The second part starts off the origin, to show that grey input keeps its sample
            // positions in a partial render too.
            const QRect parts[] = {QRect(QPoint(0, 0), size),
                                   QRect(size.width() / 3, size.height() / 3, size.width() / 2, 5)};
            for (const QRect& part : parts) {
                const QImage fromGrey = Resampler::Render(grey, part, scale, f, 1);
                // Callers get RGB32 whatever the page's own format.
                QCOMPARE(fromGrey.format(), QImage::Format_RGB32);
                QCOMPARE(fromGrey, Resampler::Render(rgb, part, scale, f, 1));
            }
        }
    }
}

// Needs no display: the tests use QImage only, which works without a GUI application.
QTEST_GUILESS_MAIN(tst_Resampler)
#include "tst_Resampler.moc"
