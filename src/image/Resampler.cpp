// Separable resampling in 14-bit fixed point: a vertical pass over the needed source rows
// into one row buffer, then a horizontal pass into the output row, row by row so both stay
// in cache. Filter windows are computed once per axis for the requested output range from
// the whole image's geometry, which is what makes a sub-rectangle identical to a crop.
#include "Resampler.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <numbers>
#include <thread>
#include <vector>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace {

constexpr int kShift = 14;
constexpr int kOne = 1 << kShift;

struct Kernel {
    double radius;
    double (*weight)(double x);
};

double boxWeight(double x) {
    return x >= -0.5 && x < 0.5 ? 1.0 : 0.0;
}
double linearWeight(double x) {
    x = std::abs(x);
    return x < 1.0 ? 1.0 - x : 0.0;
}
double cosineWeight(double x) {
    x = std::abs(x);
    return x < 1.0 ? (std::cos(x * std::numbers::pi) + 1.0) / 2.0 : 0.0;
}
double splineWeight(double x) {
    // Cubic B-spline: smooth, never overshoots.
    x = std::abs(x);
    if (x < 1.0)
        return 2.0 / 3.0 - x * x + x * x * x / 2.0;
    if (x < 2.0) {
        const double t = 2.0 - x;
        return t * t * t / 6.0;
    }
    return 0.0;
}
double sinc(double x) {
    if (x == 0.0)
        return 1.0;
    const double px = x * std::numbers::pi;
    return std::sin(px) / px;
}
double lanczosWeight(double x) {
    return std::abs(x) < 3.0 ? sinc(x) * sinc(x / 3.0) : 0.0;
}
double mitchellWeight(double x) {
    // Mitchell-Netravali with B = C = 1/3.
    constexpr double B = 1.0 / 3.0, C = 1.0 / 3.0;
    x = std::abs(x);
    if (x < 1.0)
        return ((12 - 9 * B - 6 * C) * x * x * x + (-18 + 12 * B + 6 * C) * x * x + (6 - 2 * B)) /
               6.0;
    if (x < 2.0)
        return ((-B - 6 * C) * x * x * x + (6 * B + 30 * C) * x * x + (-12 * B - 48 * C) * x +
                (8 * B + 24 * C)) /
               6.0;
    return 0.0;
}

Kernel kernelFor(TStretchFilter filter) {
    switch (filter) {
        case sfDraft:
            return {0.5, boxWeight};
        case sfLinear:
            return {1.0, linearWeight};
        case sfCosine:
            return {1.0, cosineWeight};
        case sfSpline:
            return {2.0, splineWeight};
        case sfLanczos:
            return {3.0, lanczosWeight};
        case sfMitchell:
        default:
            return {2.0, mitchellWeight};
    }
}

// Filter windows along one axis: for each output index, `taps` weights starting at `first`.
struct Axis {
    int taps = 0;
    std::vector<int> first;
    std::vector<qint16> weights;  // taps per output, padded with zeros
    int sourceBegin = 0;          // the source range the windows cover
    int sourceEnd = 0;
};

Axis buildAxis(int sourceLength, double scale, int outBegin, int outEnd, const Kernel& kernel) {
    Axis axis;
    const double filterScale = std::max(1.0, 1.0 / scale);
    const double support = kernel.radius * filterScale;
    const int maxTaps = std::min(sourceLength, int(std::ceil(support * 2.0)) + 2);
    const int count = outEnd - outBegin;
    axis.taps = maxTaps;
    axis.first.resize(size_t(count));
    axis.weights.assign(size_t(count) * size_t(maxTaps), 0);
    axis.sourceBegin = sourceLength;
    axis.sourceEnd = 0;
    std::vector<double> w(static_cast<size_t>(maxTaps));
    for (int o = 0; o < count; ++o) {
        const double centre = (outBegin + o + 0.5) / scale - 0.5;
        const int lo = int(std::ceil(centre - support));
        const int hi = int(std::floor(centre + support));
        // Clamping to the edges folds the weights beyond them onto the edge pixels.
        const int winLo = std::clamp(lo, 0, sourceLength - 1);
        const int winHi = std::clamp(hi, 0, sourceLength - 1);
        int start = std::min(winLo, sourceLength - maxTaps);
        if (winHi - start >= maxTaps)
            start = winHi - maxTaps + 1;
        std::fill(w.begin(), w.end(), 0.0);
        double sum = 0.0;
        for (int j = lo; j <= hi; ++j) {
            const double v = kernel.weight((j - centre) / filterScale);
            if (v == 0.0)
                continue;
            const int k = std::clamp(j, 0, sourceLength - 1) - start;
            if (k < 0 || k >= maxTaps)
                continue;
            w[size_t(k)] += v;
            sum += v;
        }
        if (sum == 0.0) {
            // The box filter can miss every sample at tiny scales: take the nearest one.
            const int k = std::clamp(int(std::floor(centre + 0.5)), 0, sourceLength - 1) - start;
            w[size_t(std::clamp(k, 0, maxTaps - 1))] = 1.0;
            sum = 1.0;
        }
        qint16* dst = axis.weights.data() + size_t(o) * size_t(maxTaps);
        int total = 0, biggest = 0;
        for (int k = 0; k < maxTaps; ++k) {
            dst[k] = qint16(std::lround(w[size_t(k)] / sum * kOne));
            total += dst[k];
            if (std::abs(dst[k]) > std::abs(dst[biggest]))
                biggest = k;
        }
        // Rounding must not change the sum, or flat areas would drift by a level.
        dst[biggest] = qint16(dst[biggest] + (kOne - total));
        axis.first[size_t(o)] = start;
    }
    // The windows were sized for the widest case; most need fewer taps (a box at 50 % needs
    // two of four). Dropping the zero weights saves the passes their multiplications.
    int used = 1;
    for (int o = 0; o < count; ++o) {
        const qint16* w = axis.weights.data() + size_t(o) * size_t(maxTaps);
        int first = maxTaps, last = -1;
        for (int k = 0; k < maxTaps; ++k) {
            if (w[k] != 0) {
                first = std::min(first, k);
                last = k;
            }
        }
        used = std::max(used, last - first + 1);
    }
    if (used < maxTaps) {
        std::vector<qint16> packed(size_t(count) * size_t(used), 0);
        for (int o = 0; o < count; ++o) {
            const qint16* w = axis.weights.data() + size_t(o) * size_t(maxTaps);
            int firstNonZero = 0;
            while (firstNonZero < maxTaps - 1 && w[firstNonZero] == 0)
                ++firstNonZero;
            const int start = axis.first[size_t(o)];
            // The window stays inside the source; the weights it leaves out are zero.
            const int newStart = std::min(start + firstNonZero, sourceLength - used);
            std::copy_n(w + (newStart - start), used, packed.data() + size_t(o) * size_t(used));
            axis.first[size_t(o)] = newStart;
        }
        axis.weights = std::move(packed);
        axis.taps = used;
    }
    for (int o = 0; o < count; ++o) {
        axis.sourceBegin = std::min(axis.sourceBegin, axis.first[size_t(o)]);
        axis.sourceEnd = std::max(axis.sourceEnd, axis.first[size_t(o)] + axis.taps);
    }
    return axis;
}

inline uchar clampToByte(int v) {
    return uchar(std::clamp(v >> kShift, 0, 255));
}

// out[i] = sum over k of weights[k] * rows[k][i], for `bytes` bytes.
void verticalPass(const uchar* const* rows, const qint16* weights, int taps, int bytes,
                  uchar* out) {
    int i = 0;
#if defined(__SSE2__)
    const __m128i zero = _mm_setzero_si128();
    const __m128i half = _mm_set1_epi32(kOne / 2);
    for (; i + 16 <= bytes; i += 16) {
        __m128i acc0 = half, acc1 = half, acc2 = half, acc3 = half;
        for (int k = 0; k < taps; k += 2) {
            const bool pair = k + 1 < taps;
            const __m128i a = _mm_loadu_si128(reinterpret_cast<const __m128i*>(rows[k] + i));
            const __m128i b =
                pair ? _mm_loadu_si128(reinterpret_cast<const __m128i*>(rows[k + 1] + i)) : zero;
            const int w1 = pair ? weights[k + 1] : 0;
            const __m128i w = _mm_set1_epi32((quint16(weights[k])) | (w1 << 16));
            const __m128i alo = _mm_unpacklo_epi8(a, zero), ahi = _mm_unpackhi_epi8(a, zero);
            const __m128i blo = _mm_unpacklo_epi8(b, zero), bhi = _mm_unpackhi_epi8(b, zero);
            acc0 = _mm_add_epi32(acc0, _mm_madd_epi16(_mm_unpacklo_epi16(alo, blo), w));
            acc1 = _mm_add_epi32(acc1, _mm_madd_epi16(_mm_unpackhi_epi16(alo, blo), w));
            acc2 = _mm_add_epi32(acc2, _mm_madd_epi16(_mm_unpacklo_epi16(ahi, bhi), w));
            acc3 = _mm_add_epi32(acc3, _mm_madd_epi16(_mm_unpackhi_epi16(ahi, bhi), w));
        }
        const __m128i lo =
            _mm_packs_epi32(_mm_srai_epi32(acc0, kShift), _mm_srai_epi32(acc1, kShift));
        const __m128i hi =
            _mm_packs_epi32(_mm_srai_epi32(acc2, kShift), _mm_srai_epi32(acc3, kShift));
        _mm_storeu_si128(reinterpret_cast<__m128i*>(out + i), _mm_packus_epi16(lo, hi));
    }
#endif
    for (; i < bytes; ++i) {
        int acc = kOne / 2;
        for (int k = 0; k < taps; ++k)
            acc += weights[k] * rows[k][i];
        out[i] = clampToByte(acc);
    }
}

// One output row from one vertically filtered row (`row` starts at source column `rowBegin`
// and has one spare zero pixel at its end).
void horizontalPass(const uchar* row, int rowBegin, const Axis& axis, int outCount, uchar* out) {
    const int taps = axis.taps;
    for (int o = 0; o < outCount; ++o) {
        const uchar* src = row + 4 * (axis.first[size_t(o)] - rowBegin);
        const qint16* w = axis.weights.data() + size_t(o) * size_t(taps);
#if defined(__SSE2__)
        const __m128i zero = _mm_setzero_si128();
        __m128i acc = _mm_set1_epi32(kOne / 2);
        int k = 0;
        for (; k + 1 < taps; k += 2) {
            const __m128i p0 = _mm_unpacklo_epi8(
                _mm_cvtsi32_si128(*reinterpret_cast<const int*>(src + 4 * k)), zero);
            const __m128i p1 = _mm_unpacklo_epi8(
                _mm_cvtsi32_si128(*reinterpret_cast<const int*>(src + 4 * k + 4)), zero);
            const __m128i wp = _mm_set1_epi32(quint16(w[k]) | (int(w[k + 1]) << 16));
            acc = _mm_add_epi32(acc, _mm_madd_epi16(_mm_unpacklo_epi16(p0, p1), wp));
        }
        if (k < taps) {
            const __m128i p0 = _mm_unpacklo_epi8(
                _mm_cvtsi32_si128(*reinterpret_cast<const int*>(src + 4 * k)), zero);
            const __m128i wp = _mm_set1_epi32(quint16(w[k]));
            acc = _mm_add_epi32(acc, _mm_madd_epi16(_mm_unpacklo_epi16(p0, zero), wp));
        }
        acc = _mm_srai_epi32(acc, kShift);
        acc = _mm_packs_epi32(acc, acc);
        acc = _mm_packus_epi16(acc, acc);
        *reinterpret_cast<int*>(out + 4 * o) = _mm_cvtsi128_si32(acc);
#else
        int acc[4] = {kOne / 2, kOne / 2, kOne / 2, kOne / 2};
        for (int k = 0; k < taps; ++k)
            for (int c = 0; c < 4; ++c)
                acc[c] += w[k] * src[4 * k + c];
        for (int c = 0; c < 4; ++c)
            out[4 * o + c] = clampToByte(acc[c]);
#endif
    }
}

// Output rows are written through a raw pointer: worker threads share no QImage.
struct Output {
    uchar* bits;
    qsizetype stride;
    uchar* row(int y) const { return bits + y * stride; }
};

// The same for a one-byte grey row; the output pixels are opaque RGB32 greys.
void horizontalPassGrey(const uchar* row, int rowBegin, const Axis& axis, int outCount,
                        uchar* out) {
    const int taps = axis.taps;
    quint32* dst = reinterpret_cast<quint32*>(out);
    for (int o = 0; o < outCount; ++o) {
        const uchar* src = row + (axis.first[size_t(o)] - rowBegin);
        const qint16* w = axis.weights.data() + size_t(o) * size_t(taps);
        int acc = kOne / 2;
        int k = 0;
#if defined(__SSE2__)
        const __m128i zero = _mm_setzero_si128();
        __m128i sum = _mm_setzero_si128();
        for (; k + 8 <= taps; k += 8) {
            const __m128i p =
                _mm_unpacklo_epi8(_mm_loadl_epi64(reinterpret_cast<const __m128i*>(src + k)), zero);
            const __m128i wv = _mm_loadu_si128(reinterpret_cast<const __m128i*>(w + k));
            sum = _mm_add_epi32(sum, _mm_madd_epi16(p, wv));
        }
        sum = _mm_add_epi32(sum, _mm_shuffle_epi32(sum, _MM_SHUFFLE(1, 0, 3, 2)));
        sum = _mm_add_epi32(sum, _mm_shuffle_epi32(sum, _MM_SHUFFLE(2, 3, 0, 1)));
        acc += _mm_cvtsi128_si32(sum);
#endif
        for (; k < taps; ++k)
            acc += w[k] * src[k];
        dst[o] = 0xFF000000u | quint32(clampToByte(acc)) * 0x010101u;
    }
}

void renderNearest(const QImage& src, const QRect& part, double scale, const Output& out,
                   int rowBegin, int rowEnd) {
    std::vector<int> columns(static_cast<size_t>(part.width()));
    for (int x = 0; x < part.width(); ++x)
        columns[size_t(x)] =
            std::min(src.width() - 1, int(std::floor((part.left() + x + 0.5) / scale)));
    for (int y = rowBegin; y < rowEnd; ++y) {
        const int sy = std::min(src.height() - 1, int(std::floor((part.top() + y + 0.5) / scale)));
        quint32* d = reinterpret_cast<quint32*>(out.row(y));
        if (src.depth() == 8) {
            const uchar* s = src.constScanLine(sy);
            for (int x = 0; x < part.width(); ++x)
                d[x] = 0xFF000000u | quint32(s[columns[size_t(x)]]) * 0x010101u;
            continue;
        }
        const quint32* s = reinterpret_cast<const quint32*>(src.constScanLine(sy));
        for (int x = 0; x < part.width(); ++x)
            d[x] = s[columns[size_t(x)]];
    }
}

void renderFiltered(const QImage& src, const Axis& xAxis, const Axis& yAxis, int outWidth,
                    const Output& out, int rowBegin, int rowEnd) {
    const int spanBegin = xAxis.sourceBegin;
    const int spanPixels = xAxis.sourceEnd - xAxis.sourceBegin;
    const int bytesPerPixel = src.depth() / 8;
    std::vector<uchar> row(size_t(spanPixels + 2) * 4, 0);
    std::vector<const uchar*> rows(static_cast<size_t>(yAxis.taps));
    for (int y = rowBegin; y < rowEnd; ++y) {
        const int first = yAxis.first[size_t(y)];
        for (int k = 0; k < yAxis.taps; ++k)
            rows[size_t(k)] = src.constScanLine(first + k) + bytesPerPixel * spanBegin;
        verticalPass(rows.data(), yAxis.weights.data() + size_t(y) * size_t(yAxis.taps), yAxis.taps,
                     spanPixels * bytesPerPixel, row.data());
        if (bytesPerPixel == 1)
            horizontalPassGrey(row.data(), spanBegin, xAxis, outWidth, out.row(y));
        else
            horizontalPass(row.data(), spanBegin, xAxis, outWidth, out.row(y));
    }
}

}  // namespace

namespace Resampler {

QSize ScaledSize(const QSize& source, double scale) {
    return {std::max(1, int(std::lround(source.width() * scale))),
            std::max(1, int(std::lround(source.height() * scale)))};
}

QImage Render(const QImage& source, const QRect& target, double scale, TStretchFilter filter,
              int threads) {
    if (source.isNull() || target.isEmpty() || !(scale > 0.0))
        return {};
    QImage out(target.size(), QImage::Format_RGB32);
    if (out.isNull())
        return {};
    const QRect whole(QPoint(0, 0), ScaledSize(source.size(), scale));
    const QRect part = target.intersected(whole);
    if (part != target)
        out.fill(0xFF000000u);
    if (part.isEmpty())
        return out;
    // Grey pages are read as one byte per pixel; other formats become RGB32 first.
    const bool grey = source.format() == QImage::Format_Grayscale8;
    const QImage src =
        source.depth() == 32 || grey ? source : source.convertToFormat(QImage::Format_RGB32);

    const bool unscaled = whole.size() == source.size();
    // Where the output lands inside `out`.
    const Output view{out.scanLine(part.top() - target.top()) + 4 * (part.left() - target.left()),
                      out.bytesPerLine()};

    if (unscaled) {
        for (int y = 0; y < part.height(); ++y) {
            if (grey) {
                const uchar* s = src.constScanLine(part.top() + y) + part.left();
                quint32* d = reinterpret_cast<quint32*>(view.row(y));
                for (int x = 0; x < part.width(); ++x)
                    d[x] = 0xFF000000u | quint32(s[x]) * 0x010101u;
            } else {
                std::memcpy(view.row(y), src.constScanLine(part.top() + y) + 4 * part.left(),
                            size_t(part.width()) * 4);
            }
        }
        return out;
    }

    int workers = threads;
    if (workers <= 0) {
        // Small outputs are cheaper on one thread than the cost of starting another.
        const qint64 pixels = qint64(part.width()) * part.height();
        workers = pixels >= 200000 ? int(std::max(1u, std::thread::hardware_concurrency())) : 1;
    }
    workers = std::clamp(workers, 1, std::max(1, part.height() / 16));

    Axis xAxis, yAxis;
    const bool nearest = filter == sfNearest;
    if (!nearest) {
        const Kernel kernel = kernelFor(filter);
        xAxis = buildAxis(src.width(), scale, part.left(), part.left() + part.width(), kernel);
        yAxis = buildAxis(src.height(), scale, part.top(), part.top() + part.height(), kernel);
    }
    auto run = [&](int rowBegin, int rowEnd) {
        if (nearest)
            renderNearest(src, part, scale, view, rowBegin, rowEnd);
        else
            renderFiltered(src, xAxis, yAxis, part.width(), view, rowBegin, rowEnd);
    };
    if (workers == 1) {
        run(0, part.height());
        return out;
    }
    std::vector<std::thread> pool;
    const int rowsEach = (part.height() + workers - 1) / workers;
    for (int i = 1; i < workers; ++i) {
        const int b = i * rowsEach, e = std::min(part.height(), b + rowsEach);
        if (b < e)
            pool.emplace_back(run, b, e);
    }
    run(0, std::min(part.height(), rowsEach));
    for (std::thread& t : pool)
        t.join();
    return out;
}

}  // namespace Resampler
