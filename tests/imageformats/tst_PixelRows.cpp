// The shared row converters against a plain per-pixel reference, over every short width and
// every alignment of the destination (the vector loops start at a 16-byte boundary and leave
// the ends to plain code).
#include <QtTest>

#include <vector>

#include "PixelRows.h"

class tst_PixelRows : public QObject {
    Q_OBJECT
private slots:
    void matchesReference();
};

void tst_PixelRows::matchesReference() {
    constexpr int kMaxWidth = 70;
    // Sized for the widest source, four bytes a pixel; the three-byte and grey kinds read only the
    // front of it.
    std::vector<uchar> in(size_t(kMaxWidth) * 4);
    // 37 is odd, so any 256 neighbouring bytes all differ and a swapped channel or a slipped pixel
    // shows. The bytes start 11, 48, 85, which makes the first RGB pixel 0xFF0B3055.
    for (size_t i = 0; i < in.size(); ++i)
        in[i] = uchar(i * 37 + 11);
    // Room for a misaligned start and a guard word after the row.
    std::vector<quint32> out(kMaxWidth + 8);
    for (int width = 0; width <= kMaxWidth; ++width) {
        // A shift moves the start by one 4-byte word, so the four shifts reach every word offset
        // within 16 bytes, wherever the vector's own memory begins.
        for (int shift = 0; shift < 4; ++shift) {
            for (int kind = 0; kind < 4; ++kind) {
                // Refilled for each call, or pixels left by the previous kind could pass for this
                // one's output.
                std::fill(out.begin(), out.end(), 0xDEADBEEFu);
                quint32* d = out.data() + shift;
                const uchar* s = in.data();
                switch (kind) {
                    case 0:
                        PixelRows::RgbToRgb32(s, d, width);
                        break;
                    case 1:
                        PixelRows::RgbToRgb32Streaming(s, d, width);
                        break;
                    case 2:
                        PixelRows::RgbxToRgb32(s, d, width);
                        break;
                    case 3:
                        PixelRows::GreyToRgb32(s, d, width);
                        break;
                }
                for (int x = 0; x < width; ++x) {
                    quint32 expected;
                    // Both RGB converters must give the same pixels. For kind 2 the fourth source
                    // byte is ignored, as qRgb sets alpha to 0xFF.
                    if (kind <= 1)
                        expected = qRgb(s[3 * x], s[3 * x + 1], s[3 * x + 2]);
                    else if (kind == 2)
                        expected = qRgb(s[4 * x], s[4 * x + 1], s[4 * x + 2]);
                    else
                        expected = qRgb(s[x], s[x], s[x]);
                    if (d[x] != expected)
                        QFAIL(qPrintable(QStringLiteral("kind %1 width %2 shift %3 pixel %4")
                                             .arg(kind)
                                             .arg(width)
                                             .arg(shift)
                                             .arg(x)));
                }
                // With shift 2 and width 5 the row is words 2 to 6; words 0, 1 and 7 to 77 must be
                // untouched. At width 0 that is the whole buffer.
                for (size_t i = 0; i < out.size(); ++i) {
                    if (int(i) < shift || int(i) >= shift + width)
                        QCOMPARE(out[i], 0xDEADBEEFu);
                }
            }
        }
    }
}

QTEST_GUILESS_MAIN(tst_PixelRows)
#include "tst_PixelRows.moc"
