// Pixel operations as single passes with 256-entry tables, written as plain loops over the
// bytes of a row so that the compiler vectorises them.
#include "PellImageUtils.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <vector>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

#include "ImageOrientation.h"
#include "RowBands.h"

namespace {

bool usable(const QImage& image) {
    return !image.isNull() && image.depth() == 32;
}

// Runs fn(firstRow, endRow) over the image's rows, in two bands for an area large enough to
// pay for a second thread (a full-screen area is).
template <typename Fn>
void forRowBands(const QImage& image, Fn fn) {
    RowBands::Run(image.width(), image.height(), 500000, fn);
}

// Replaces every pixel of a 32-bit image by fn(pixel), in two bands for a large area.
template <typename Fn>
void mapPixels(QImage& image, Fn fn) {
    const int w = image.width();
    uchar* bits = image.bits();
    const qsizetype stride = image.bytesPerLine();
    forRowBands(image, [&](int first, int end) {
        for (int y = first; y < end; ++y) {
            quint32* p = reinterpret_cast<quint32*>(bits + y * stride);
            for (int x = 0; x < w; ++x)
                p[x] = fn(p[x]);
        }
    });
}

// Applies one table per colour channel to every pixel of a 32-bit image; alpha becomes 255.
// The tables are widened to their place in the pixel first, so each pixel costs three
// lookups and two ors.
void applyTables(QImage& image, const std::array<uchar, 256>& red,
                 const std::array<uchar, 256>& green, const std::array<uchar, 256>& blue) {
    quint32 r[256], g[256], b[256];
    for (int i = 0; i < 256; ++i) {
        r[i] = 0xFF000000u | (quint32(red[size_t(i)]) << 16);
        g[i] = quint32(green[size_t(i)]) << 8;
        b[i] = blue[size_t(i)];
    }
    mapPixels(image,
              [&](quint32 v) { return r[(v >> 16) & 0xFF] | g[(v >> 8) & 0xFF] | b[v & 0xFF]; });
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
    mapPixels(image, [](quint32 v) {
        const quint32 i =
            (61 * ((v >> 16) & 0xFF) + 174 * ((v >> 8) & 0xFF) + 21 * (v & 0xFF)) >> 8;
        return 0xFF000000u | i * 0x010101u;
    });
}

void ApplyAutoContrast(QImage& image) {
    if (!usable(image) || image.width() == 0 || image.height() == 0)
        return;
    const int w = image.width();
    // Each band finds its own extremes; the two are merged after.
    struct Range {
        int lo[3] = {255, 255, 255}, hi[3] = {0, 0, 0};
    } bands[2];
    forRowBands(image, [&](int first, int end) {
        Range& range = bands[first == 0 ? 0 : 1];
        int* lo = range.lo;
        int* hi = range.hi;
        for (int y = first; y < end; ++y) {
            const uchar* row = image.constScanLine(y);
            int x = 0;
#if defined(__SSE2__)
            // Byte-wise minimum and maximum of four pixels at a time; lane i % 4 is a channel.
            __m128i mn = _mm_set1_epi8(char(0xFF)), mx = _mm_setzero_si128();
            for (; x + 4 <= w; x += 4) {
                const __m128i v = _mm_loadu_si128(reinterpret_cast<const __m128i*>(row + 4 * x));
                mn = _mm_min_epu8(mn, v);
                mx = _mm_max_epu8(mx, v);
            }
            alignas(16) uchar mins[16], maxs[16];
            _mm_store_si128(reinterpret_cast<__m128i*>(mins), mn);
            _mm_store_si128(reinterpret_cast<__m128i*>(maxs), mx);
            for (int i = 0; i < 16; ++i) {
                const int c = 2 - (i % 4);  // bytes B, G, R, A in memory
                if (c < 0)
                    continue;
                lo[c] = std::min<int>(lo[c], mins[i]);
                hi[c] = std::max<int>(hi[c], maxs[i]);
            }
#endif
            for (; x < w; ++x) {
                const uchar* p = row + 4 * x;
                for (int c = 0; c < 3; ++c) {
                    lo[c] = std::min<int>(lo[c], p[2 - c]);
                    hi[c] = std::max<int>(hi[c], p[2 - c]);
                }
            }
        }
    });
    int lo[3], hi[3];
    for (int c = 0; c < 3; ++c) {
        lo[c] = std::min(bands[0].lo[c], bands[1].lo[c]);
        hi[c] = std::max(bands[0].hi[c], bands[1].hi[c]);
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

namespace {

// Horizontal 1 2 1 sums of one row for bytes [4, bytes - 4), kept in 16 bits.
void acrossRow(const uchar* __restrict r, quint16* __restrict out, int bytes) {
    int i = 4;
#if defined(__SSE2__)
    const __m128i zero = _mm_setzero_si128();
    for (; i + 16 <= bytes - 4; i += 16) {
        const __m128i l = _mm_loadu_si128(reinterpret_cast<const __m128i*>(r + i - 4));
        const __m128i m = _mm_loadu_si128(reinterpret_cast<const __m128i*>(r + i));
        const __m128i n = _mm_loadu_si128(reinterpret_cast<const __m128i*>(r + i + 4));
        const __m128i lo =
            _mm_add_epi16(_mm_add_epi16(_mm_unpacklo_epi8(l, zero), _mm_unpacklo_epi8(n, zero)),
                          _mm_slli_epi16(_mm_unpacklo_epi8(m, zero), 1));
        const __m128i hi =
            _mm_add_epi16(_mm_add_epi16(_mm_unpackhi_epi8(l, zero), _mm_unpackhi_epi8(n, zero)),
                          _mm_slli_epi16(_mm_unpackhi_epi8(m, zero), 1));
        _mm_storeu_si128(reinterpret_cast<__m128i*>(out + i), lo);
        _mm_storeu_si128(reinterpret_cast<__m128i*>(out + i + 8), hi);
    }
#endif
    for (; i < bytes - 4; ++i)
        out[i] = quint16(r[i - 4] + 2 * r[i] + r[i + 4]);
}

// One blurred row from the horizontal sums of rows above, at and below: (a + 2b + c) / 16
// for bytes [4, bytes - 4); the first and last pixel keep the original row's values.
void blurRow(const quint16* __restrict a, const quint16* __restrict b, const quint16* __restrict c,
             const uchar* __restrict original, uchar* __restrict out, int bytes) {
    std::memcpy(out, original, 4);
    std::memcpy(out + bytes - 4, original + bytes - 4, 4);
    int i = 4;
#if defined(__SSE2__)
    auto load = [](const quint16* p) {
        return _mm_loadu_si128(reinterpret_cast<const __m128i*>(p));
    };
    for (; i + 16 <= bytes - 4; i += 16) {
        const __m128i lo = _mm_srli_epi16(
            _mm_add_epi16(_mm_add_epi16(load(a + i), load(c + i)), _mm_slli_epi16(load(b + i), 1)),
            4);
        const __m128i hi =
            _mm_srli_epi16(_mm_add_epi16(_mm_add_epi16(load(a + i + 8), load(c + i + 8)),
                                         _mm_slli_epi16(load(b + i + 8), 1)),
                           4);
        _mm_storeu_si128(reinterpret_cast<__m128i*>(out + i), _mm_packus_epi16(lo, hi));
    }
#endif
    for (; i < bytes - 4; ++i)
        out[i] = uchar((a[i] + 2 * b[i] + c[i]) >> 4);
}

// One sharpened row: 5 x centre minus the four neighbours, clamped, for bytes [4, bytes - 4).
void sharpenRow(const uchar* __restrict a, const uchar* __restrict b, const uchar* __restrict c,
                uchar* __restrict out, int bytes) {
    int i = 4;
#if defined(__SSE2__)
    const __m128i zero = _mm_setzero_si128();
    auto load = [](const uchar* p) { return _mm_loadu_si128(reinterpret_cast<const __m128i*>(p)); };
    auto half = [&](__m128i centre, __m128i up, __m128i down, __m128i left, __m128i right,
                    bool high) {
        auto widen = [&](__m128i v) {
            return high ? _mm_unpackhi_epi8(v, zero) : _mm_unpacklo_epi8(v, zero);
        };
        const __m128i m = widen(centre);
        const __m128i five = _mm_add_epi16(_mm_slli_epi16(m, 2), m);
        const __m128i around = _mm_add_epi16(_mm_add_epi16(widen(up), widen(down)),
                                             _mm_add_epi16(widen(left), widen(right)));
        return _mm_sub_epi16(five, around);
    };
    for (; i + 16 <= bytes - 4; i += 16) {
        const __m128i m = load(b + i), u = load(a + i), d = load(c + i), l = load(b + i - 4),
                      r = load(b + i + 4);
        // packus clamps the signed sums to 0..255.
        _mm_storeu_si128(reinterpret_cast<__m128i*>(out + i),
                         _mm_packus_epi16(half(m, u, d, l, r, false), half(m, u, d, l, r, true)));
    }
#endif
    for (; i < bytes - 4; ++i) {
        const int v = 5 * b[i] - a[i] - c[i] - b[i - 4] - b[i + 4];
        out[i] = uchar(std::clamp(v, 0, 255));
    }
}

}  // namespace

void ApplySharpen(QImage& image) {
    if (!usable(image) || image.width() < 3 || image.height() < 3)
        return;
    const int h = image.height();
    const int bytes = image.width() * 4;
    // Rows are processed top-down: blurred row y needs the original rows y - 1 .. y + 1, and
    // the sharpened row y - 1 is written only after that, so no original row is overwritten
    // while it is still needed. Horizontal sums and blurred rows are kept in rings of three.
    std::vector<quint16> sums(size_t(bytes) * 3);
    std::vector<uchar> ring(size_t(bytes) * 3);
    auto across = [&](int y) { return sums.data() + size_t(y % 3) * size_t(bytes); };
    auto blurred = [&](int y) { return ring.data() + size_t(y % 3) * size_t(bytes); };
    std::memcpy(blurred(0), image.constScanLine(0), size_t(bytes));
    acrossRow(image.constScanLine(0), across(0), bytes);
    acrossRow(image.constScanLine(1), across(1), bytes);
    for (int y = 1; y < h; ++y) {
        if (y < h - 1) {
            acrossRow(image.constScanLine(y + 1), across(y + 1), bytes);
            blurRow(across(y - 1), across(y), across(y + 1), image.constScanLine(y), blurred(y),
                    bytes);
        } else {
            std::memcpy(blurred(y), image.constScanLine(y), size_t(bytes));
        }
        // Row y - 1 is sharpened from blurred rows y - 2 .. y, keeping its end pixels.
        if (y >= 2)
            sharpenRow(blurred(y - 2), blurred(y - 1), blurred(y), image.scanLine(y - 1), bytes);
    }
}

}  // namespace PellImageUtils
