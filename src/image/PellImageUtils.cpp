// Pixel operations as single passes with 256-entry tables, written as plain loops over the
// bytes of a row so that the compiler vectorises them.
#include "PellImageUtils.h"

#include <algorithm>
#include <cfenv>
#include <cmath>
#include <cstring>
#include <vector>

#include "ImageOrientation.h"

namespace {

bool usable(const QImage& image) {
    return !image.isNull() && image.depth() == 32;
}

// Applies one table per colour channel to every pixel of a 32-bit image; alpha becomes 255.
void applyTables(QImage& image, const std::array<uchar, 256>& red,
                 const std::array<uchar, 256>& green, const std::array<uchar, 256>& blue) {
    const int w = image.width();
    for (int y = 0; y < image.height(); ++y) {
        quint32* p = reinterpret_cast<quint32*>(image.scanLine(y));
        for (int x = 0; x < w; ++x) {
            const quint32 v = p[x];
            p[x] = 0xFF000000u | (quint32(red[(v >> 16) & 0xFF]) << 16) |
                   (quint32(green[(v >> 8) & 0xFF]) << 8) | blue[v & 0xFF];
        }
    }
}

}  // namespace

namespace PellImageUtils {

void ChangeRotation(QImage& image, TPellRotation from, TPellRotation to) {
    const int d = int(to) - int(from);
    if (d == 0 || image.isNull())
        return;
    image = ImageOrientation::RotatedClockwise(image, d);
}

void InvertBitmap(QImage& image) {
    if (image.format() == QImage::Format_Grayscale8) {
        for (int y = 0; y < image.height(); ++y) {
            uchar* p = image.scanLine(y);
            for (int x = 0; x < image.width(); ++x)
                p[x] = uchar(255 - p[x]);
        }
        return;
    }
    if (!usable(image))
        return;
    const int w = image.width();
    for (int y = 0; y < image.height(); ++y) {
        quint32* p = reinterpret_cast<quint32*>(image.scanLine(y));
        for (int x = 0; x < w; ++x)
            p[x] ^= 0x00FFFFFFu;
    }
}

std::array<uchar, 256> BrightnessTable(int brightness) {
    std::array<uchar, 256> table{};
    const float shift = float(brightness - 100) / 100.0f;
    for (int i = 0; i < 256; ++i) {
        // Both terms and their sum are single precision: which way the halves round
        // (126 and 127 at 150 %, 0 and 1 at 110 %) depends on it.
        const float sum = float(i) / 255.0f + shift;
        const double v = std::nearbyint(double(sum) * 255.0);  // ties to even
        table[size_t(i)] = uchar(std::clamp(v, 0.0, 255.0));
    }
    return table;
}

void ApplyBrightness(QImage& image, int brightness) {
    if (!usable(image))
        return;
    const std::array<uchar, 256> table = BrightnessTable(brightness);
    applyTables(image, table, table, table);
}

void ApplyGrayScale(QImage& image) {
    if (!usable(image))
        return;
    const int w = image.width();
    for (int y = 0; y < image.height(); ++y) {
        quint32* p = reinterpret_cast<quint32*>(image.scanLine(y));
        for (int x = 0; x < w; ++x) {
            const quint32 v = p[x];
            const quint32 i =
                (61 * ((v >> 16) & 0xFF) + 174 * ((v >> 8) & 0xFF) + 21 * (v & 0xFF)) >> 8;
            p[x] = 0xFF000000u | i * 0x010101u;
        }
    }
}

void ApplyAutoContrast(QImage& image) {
    if (!usable(image) || image.width() == 0 || image.height() == 0)
        return;
    int lo[3] = {255, 255, 255}, hi[3] = {0, 0, 0};
    const int w = image.width();
    for (int y = 0; y < image.height(); ++y) {
        const quint32* p = reinterpret_cast<const quint32*>(image.constScanLine(y));
        for (int x = 0; x < w; ++x) {
            const quint32 v = p[x];
            for (int c = 0; c < 3; ++c) {
                const int s = int((v >> (16 - 8 * c)) & 0xFF);
                lo[c] = std::min(lo[c], s);
                hi[c] = std::max(hi[c], s);
            }
        }
    }
    if (lo[0] == 0 && lo[1] == 0 && lo[2] == 0 && hi[0] == 255 && hi[1] == 255 && hi[2] == 255)
        return;
    std::array<uchar, 256> tables[3];
    for (int c = 0; c < 3; ++c) {
        std::array<uchar, 256>& t = tables[c];
        for (int i = 0; i < 256; ++i)
            t[size_t(i)] = uchar(i);
        // A flat channel has no range to stretch: dividing by it would fail, so it stays.
        if (lo[c] >= hi[c])
            continue;
        const quint32 n = quint32(hi[c] - lo[c]);
        const quint32 step = (256u * 65536u) / n;
        quint32 acc = 0;  // 16.16 fixed point
        for (int i = lo[c]; i < hi[c]; ++i, acc += step)
            t[size_t(i)] = uchar(acc >> 16);
        t[size_t(hi[c])] = 255;
    }
    applyTables(image, tables[0], tables[1], tables[2]);
}

void ApplySharpen(QImage& image) {
    if (!usable(image) || image.width() < 3 || image.height() < 3)
        return;
    const int w = image.width();
    const int h = image.height();
    const int rowBytes = w * 4;
    // Both passes read from a copy; the outermost rows and columns keep their values.
    const QImage original = image.copy();
    std::vector<uchar> blurred(size_t(rowBytes) * size_t(h));
    for (int y = 0; y < h; ++y)
        std::memcpy(blurred.data() + size_t(y) * rowBytes, original.constScanLine(y),
                    size_t(rowBytes));
    for (int y = 1; y < h - 1; ++y) {
        const uchar* a = original.constScanLine(y - 1);
        const uchar* b = original.constScanLine(y);
        const uchar* c = original.constScanLine(y + 1);
        uchar* d = blurred.data() + size_t(y) * rowBytes;
        for (int i = 4; i < rowBytes - 4; ++i) {
            const int sum = a[i - 4] + 2 * a[i] + a[i + 4] + 2 * (b[i - 4] + 2 * b[i] + b[i + 4]) +
                            c[i - 4] + 2 * c[i] + c[i + 4];
            d[i] = uchar(sum >> 4);
        }
    }
    for (int y = 1; y < h - 1; ++y) {
        const uchar* a = blurred.data() + size_t(y - 1) * rowBytes;
        const uchar* b = blurred.data() + size_t(y) * rowBytes;
        const uchar* c = blurred.data() + size_t(y + 1) * rowBytes;
        uchar* d = image.scanLine(y);
        for (int i = 4; i < rowBytes - 4; ++i) {
            const int v = 5 * b[i] - a[i] - c[i] - b[i - 4] - b[i + 4];
            d[i] = uchar(std::clamp(v, 0, 255));
        }
    }
}

}  // namespace PellImageUtils
