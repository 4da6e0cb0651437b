// The adjustments: brightness table, greyscale, automatic contrast (with flat channels),
// sharpening, quarter turns and inversion, and the fixed order of the drawing passes.
#include <QtTest>

#include "NoiseImage.h"

#include "ImageRenderer.h"
#include "PellImageUtils.h"

using namespace PellImageUtils;

namespace {

QImage filled(int w, int h, QRgb colour) {
    QImage image(w, h, QImage::Format_RGB32);
    image.fill(colour);
    return image;
}

}  // namespace

class tst_PixelOperations : public QObject {
    Q_OBJECT
private slots:
    void brightnessTable_data();
    void brightnessTable();
    void brightnessAppliesToColourOnly();
    void grayScaleWeights();
    void autoContrast_data();
    void autoContrast();
    void sharpenSmallImagesUnchanged_data();
    void sharpenSmallImagesUnchanged();
    void sharpenKnownResult();
    void sharpenMatchesItsDefinition();
    void autoContrastStretchesEachChannel();
    void rotations();
    void inversionTwiceRestores();
    void greyBitmapsTurnAndInvert();
    void drawAdjustmentsRunInOrder();
};

void tst_PixelOperations::brightnessTable_data() {
    QTest::addColumn<int>("brightness");
    QTest::addColumn<int>("in");
    QTest::addColumn<int>("out");
    // Which way the halves round depends on the single-precision sum.
    QTest::newRow("150: 126") << 150 << 126 << 253;
    QTest::newRow("150: 127") << 150 << 127 << 255;
    QTest::newRow("150: 255") << 150 << 255 << 255;
    QTest::newRow("150: 0") << 150 << 0 << 128;
    QTest::newRow("110: 0") << 110 << 0 << 26;
    QTest::newRow("110: 1") << 110 << 1 << 27;
    QTest::newRow("100: identity") << 100 << 200 << 200;
    QTest::newRow("50: 127 clamps") << 50 << 127 << 0;
    QTest::newRow("50: 255") << 50 << 255 << 128;
    QTest::newRow("90: 10 clamps") << 90 << 10 << 0;
}

void tst_PixelOperations::brightnessTable() {
    QFETCH(int, brightness);
    QFETCH(int, in);
    QFETCH(int, out);
    QCOMPARE(int(BrightnessTable(brightness)[size_t(in)]), out);
}

void tst_PixelOperations::brightnessAppliesToColourOnly() {
    QImage image = filled(3, 2, qRgba(0, 126, 255, 0));
    ApplyBrightness(image, 150);
    QCOMPARE(image.pixel(2, 1), qRgba(128, 253, 255, 255));
}

void tst_PixelOperations::grayScaleWeights() {
    QImage image(3, 1, QImage::Format_RGB32);
    image.setPixel(0, 0, qRgb(255, 0, 0));
    image.setPixel(1, 0, qRgb(0, 255, 0));
    image.setPixel(2, 0, qRgb(10, 20, 30));
    ApplyGrayScale(image);
    QCOMPARE(image.pixel(0, 0), qRgb(60, 60, 60));     // 61 * 255 / 256
    QCOMPARE(image.pixel(1, 0), qRgb(173, 173, 173));  // 174 * 255 / 256
    QCOMPARE(image.pixel(2, 0), qRgb(18, 18, 18));     // (610 + 3480 + 630) / 256
}

void tst_PixelOperations::autoContrast_data() {
    QTest::addColumn<QImage>("image");
    QTest::addColumn<QImage>("expected");

    // Darkest 0 and brightest 255 in every channel: nothing changes.
    QImage full(2, 1, QImage::Format_RGB32);
    full.setPixel(0, 0, qRgb(0, 0, 0));
    full.setPixel(1, 0, qRgb(255, 255, 255));
    QImage fullMixed = noise(16, 16, 4);
    fullMixed.setPixel(0, 0, qRgb(0, 0, 0));
    fullMixed.setPixel(1, 0, qRgb(255, 255, 255));
    QTest::newRow("0 and 255 present") << full << full;
    QTest::newRow("0 and 255 present, noise") << fullMixed << fullMixed;

    // A blank page: every channel flat; nothing to stretch, nothing changes.
    const QImage blank = filled(5, 4, qRgb(240, 235, 220));
    QTest::newRow("blank page") << blank << blank;

    // A black border alone in view.
    const QImage black = filled(5, 4, qRgb(0, 0, 0));
    QTest::newRow("black border") << black << black;

    // Red and green span 50..100 and stretch; blue is flat at 90 and stays.
    QImage partly(3, 1, QImage::Format_RGB32);
    partly.setPixel(0, 0, qRgb(50, 50, 90));
    partly.setPixel(1, 0, qRgb(75, 51, 90));
    partly.setPixel(2, 0, qRgb(100, 100, 90));
    QImage partlyExpected(3, 1, QImage::Format_RGB32);
    // step = 256 * 65536 div 50 = 335544; 25 * step >> 16 = 127; 1 * step >> 16 = 5.
    partlyExpected.setPixel(0, 0, qRgb(0, 0, 90));
    partlyExpected.setPixel(1, 0, qRgb(127, 5, 90));
    partlyExpected.setPixel(2, 0, qRgb(255, 255, 90));
    QTest::newRow("one flat channel") << partly << partlyExpected;

    // A full-screen area is scanned in two bands: the darkest red lies in the top one, the
    // brightest in the bottom one. step = 256 * 65536 div 150 = 111848; 50 * step >> 16 = 85.
    QImage large = filled(1000, 600, qRgb(100, 100, 100));
    large.setPixel(5, 2, qRgb(50, 100, 100));
    large.setPixel(990, 590, qRgb(200, 100, 100));
    QImage largeExpected = filled(1000, 600, qRgb(85, 100, 100));
    largeExpected.setPixel(5, 2, qRgb(0, 100, 100));
    largeExpected.setPixel(990, 590, qRgb(255, 100, 100));
    QTest::newRow("extremes in different halves") << large << largeExpected;
}

void tst_PixelOperations::autoContrast() {
    QFETCH(QImage, image);
    QFETCH(QImage, expected);
    ApplyAutoContrast(image);
    QCOMPARE(image, expected);
}

void tst_PixelOperations::sharpenSmallImagesUnchanged_data() {
    QTest::addColumn<QSize>("size");
    QTest::newRow("2 high") << QSize(10, 2);
    QTest::newRow("2 wide") << QSize(2, 10);
    QTest::newRow("1 x 1") << QSize(1, 1);
}

void tst_PixelOperations::sharpenSmallImagesUnchanged() {
    QFETCH(QSize, size);
    const QImage original = noise(size.width(), size.height(), 2);
    QImage image = original;
    ApplySharpen(image);
    QCOMPARE(image, original);
}

void tst_PixelOperations::sharpenKnownResult() {
    // A single bright pixel in the middle of a 5 x 5 dark field.
    QImage image = filled(5, 5, qRgb(16, 16, 16));
    image.setPixel(2, 2, qRgb(176, 16, 16));
    const QImage original = image;
    ApplySharpen(image);
    // Blur: centre 16 + 160 * 4/16 = 56; edge neighbours 16 + 160 * 2/16 = 36; corners 26.
    // Sharpen at the centre: 5 * 56 - 4 * 36 = 136; beside it: 5 * 36 - 56 - 2 * 26 - 16 = 56.
    QCOMPARE(qRed(image.pixel(2, 2)), 136);
    QCOMPARE(qRed(image.pixel(1, 2)), 56);
    QCOMPARE(qGreen(image.pixel(2, 2)), 16);
    // The outermost rows and columns keep their values.
    for (int i = 0; i < 5; ++i) {
        QCOMPARE(image.pixel(i, 0), original.pixel(i, 0));
        QCOMPARE(image.pixel(0, i), original.pixel(0, i));
        QCOMPARE(image.pixel(i, 4), original.pixel(i, 4));
        QCOMPARE(image.pixel(4, i), original.pixel(4, i));
    }
}

void tst_PixelOperations::sharpenMatchesItsDefinition() {
    // Wide enough for the vectorised rows, with odd sizes for their tails.
    const QImage original = noise(45, 9, 31);
    QImage image = original;
    ApplySharpen(image);
    const int w = original.width(), h = original.height();
    auto channel = [](QRgb p, int c) { return int((p >> (8 * c)) & 0xFF); };
    std::vector<int> blurred(size_t(w * h * 4));
    auto at = [&](int x, int y, int c) -> int& { return blurred[size_t(((y * w) + x) * 4 + c)]; };
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x)
            for (int c = 0; c < 4; ++c) {
                if (x == 0 || y == 0 || x == w - 1 || y == h - 1) {
                    at(x, y, c) = channel(original.pixel(x, y), c);
                    continue;
                }
                static const int k[3][3] = {{1, 2, 1}, {2, 4, 2}, {1, 2, 1}};
                int sum = 0;
                for (int dy = -1; dy <= 1; ++dy)
                    for (int dx = -1; dx <= 1; ++dx)
                        sum += k[dy + 1][dx + 1] * channel(original.pixel(x + dx, y + dy), c);
                at(x, y, c) = sum / 16;
            }
    for (int y = 1; y < h - 1; ++y)
        for (int x = 1; x < w - 1; ++x)
            for (int c = 0; c < 3; ++c) {
                const int v = 5 * at(x, y, c) - at(x - 1, y, c) - at(x + 1, y, c) -
                              at(x, y - 1, c) - at(x, y + 1, c);
                QCOMPARE(channel(image.pixel(x, y), c), std::clamp(v, 0, 255));
            }
}

void tst_PixelOperations::autoContrastStretchesEachChannel() {
    // Red spans 40..200, green 10..90, blue is flat; 29 pixels wide for the vectorised scan.
    QImage image(29, 5, QImage::Format_RGB32);
    QRandomGenerator rng(77);
    for (int y = 0; y < 5; ++y)
        for (int x = 0; x < 29; ++x)
            image.setPixel(x, y, qRgb(40 + int(rng.bounded(161)), 10 + int(rng.bounded(81)), 128));
    image.setPixel(28, 4, qRgb(40, 10, 128));
    image.setPixel(3, 0, qRgb(200, 90, 128));
    const QImage original = image;
    ApplyAutoContrast(image);
    auto stretched = [](int v, int lo, int hi) {
        return v == hi ? 255 : int((quint32(v - lo) * ((256u * 65536u) / quint32(hi - lo))) >> 16);
    };
    for (int y = 0; y < 5; ++y)
        for (int x = 0; x < 29; ++x) {
            const QRgb before = original.pixel(x, y), after = image.pixel(x, y);
            QCOMPARE(qRed(after), stretched(qRed(before), 40, 200));
            QCOMPARE(qGreen(after), stretched(qGreen(before), 10, 90));
            QCOMPARE(qBlue(after), 128);
        }
}

void tst_PixelOperations::rotations() {
    const QImage original = noise(7, 4, 8);
    // A quarter turn clockwise: (x, y) goes to (h - 1 - y, x).
    QImage turned = original;
    ChangeRotation(turned, rot0, rot90);
    QCOMPARE(turned.size(), QSize(4, 7));
    QCOMPARE(turned.pixel(4 - 1 - 1, 5), original.pixel(5, 1));

    // Four right turns give the original back.
    QImage image = original;
    const TPellRotation steps[] = {rot0, rot90, rot180, rot270, rot0};
    for (int i = 0; i < 4; ++i)
        ChangeRotation(image, steps[i], steps[i + 1]);
    QCOMPARE(image, original);

    // rot270 after rot90 is a half turn; rot0 from rot270 is one more quarter clockwise.
    QImage half = original;
    ChangeRotation(half, rot90, rot270);
    QCOMPARE(half, original.transformed(QTransform().rotate(180)));
    QImage back = original;
    ChangeRotation(back, rot270, rot0);
    QCOMPARE(back, original.transformed(QTransform().rotate(90)));
    QImage left = original;
    ChangeRotation(left, rot0, rot270);
    QCOMPARE(left, original.transformed(QTransform().rotate(-90)));
}

void tst_PixelOperations::inversionTwiceRestores() {
    const QImage original = noise(9, 5, 6);
    QImage image = original;
    InvertBitmap(image);
    QCOMPARE(image.pixel(3, 3),
             qRgb(255 - qRed(original.pixel(3, 3)), 255 - qGreen(original.pixel(3, 3)),
                  255 - qBlue(original.pixel(3, 3))));
    QCOMPARE(qAlpha(image.pixel(0, 0)), 255);  // never transparent
    InvertBitmap(image);
    QCOMPARE(image, original);
}

void tst_PixelOperations::greyBitmapsTurnAndInvert() {
    const QImage grey = noise(7, 4, 12).convertToFormat(QImage::Format_Grayscale8);
    for (TPellRotation to : {rot90, rot180, rot270}) {
        QImage turned = grey;
        ChangeRotation(turned, rot0, to);
        QCOMPARE(turned.format(), QImage::Format_Grayscale8);
        QImage expected = grey.convertToFormat(QImage::Format_RGB32);
        ChangeRotation(expected, rot0, to);
        QCOMPARE(turned.convertToFormat(QImage::Format_RGB32), expected);
    }
    QImage inverted = grey;
    InvertBitmap(inverted);
    QCOMPARE(qGray(inverted.pixel(2, 1)), 255 - qGray(grey.pixel(2, 1)));
    InvertBitmap(inverted);
    QCOMPARE(inverted, grey);
}

void tst_PixelOperations::drawAdjustmentsRunInOrder() {
    // Brightness before auto contrast: the brightened image is what gets stretched, so the
    // result equals auto contrast alone only because the order is fixed.
    QImage image(2, 1, QImage::Format_RGB32);
    image.setPixel(0, 0, qRgb(100, 100, 100));
    image.setPixel(1, 0, qRgb(200, 200, 200));
    QImage viaPasses = image;
    ApplyBrightness(viaPasses, 150);
    ApplyGrayScale(viaPasses);
    ApplyAutoContrast(viaPasses);
    ApplySharpen(viaPasses);
    QImage viaRenderer = image;
    ImageRenderer::ApplyDrawAdjustments(viaRenderer, {150, true, true, true});
    QCOMPARE(viaRenderer, viaPasses);
    // 100 and 200 at 150 % become 228 and 255; the stretch makes them 0 and 255.
    QCOMPARE(viaRenderer.pixel(0, 0), qRgb(0, 0, 0));
    QCOMPARE(viaRenderer.pixel(1, 0), qRgb(255, 255, 255));
}

QTEST_GUILESS_MAIN(tst_PixelOperations)
#include "tst_PixelOperations.moc"
