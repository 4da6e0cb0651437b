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
#if defined(__x86_64__) && (defined(__GNUC__) || defined(__clang__))
#include <immintrin.h>
#define QUILLAN_RESAMPLE_AVX2 1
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
    // For the wide horizontal pass: the weights of outputs 2m and 2m+1 side by side, four taps
    // at a time as [w0 w1 x4 | w0 w1 x4] then [w2 w3 x4 | w2 w3 x4], taps padded with zeros.
    int groups = 0;
    std::vector<qint16> pairWeights;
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
            // The window stays inside the source; the weights it leaves out are zero. Taps it
            // gains past the old window's end are zero too, not the next output's weights.
            const int newStart = std::min(start + firstNonZero, sourceLength - used);
            const int offset = newStart - start;
            std::copy_n(w + offset, std::min(used, maxTaps - offset),
                        packed.data() + size_t(o) * size_t(used));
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

bool haveAvx2() {
#if defined(QUILLAN_RESAMPLE_AVX2)
    static const bool avx2 = __builtin_cpu_supports("avx2");
    return avx2;
#else
    return false;
#endif
}

#if defined(QUILLAN_RESAMPLE_AVX2)
// One 32-byte step of the vertical pass over `pairs` pairs of rows (an odd last row is paired
// with itself at weight zero). Interleaving the two rows' bytes first and widening after
// gives the (a, b) 16-bit pairs the multiply-add wants with six unpacks instead of eight.
template <int Pairs>
__attribute__((target("avx2"), always_inline)) inline void verticalStepAvx2(
    const uchar* const* rows, const int* weightPairs, int pairs, int i, uchar* out) {
    const __m256i zero = _mm256_setzero_si256();
    __m256i acc0 = _mm256_set1_epi32(kOne / 2), acc1 = acc0, acc2 = acc0, acc3 = acc0;
    const int n = Pairs > 0 ? Pairs : pairs;
    for (int k = 0; k < n; ++k) {
        const __m256i a = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(rows[2 * k] + i));
        const __m256i b = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(rows[2 * k + 1] + i));
        const __m256i w = _mm256_set1_epi32(weightPairs[k]);
        const __m256i lo = _mm256_unpacklo_epi8(a, b), hi = _mm256_unpackhi_epi8(a, b);
        acc0 = _mm256_add_epi32(acc0, _mm256_madd_epi16(_mm256_unpacklo_epi8(lo, zero), w));
        acc1 = _mm256_add_epi32(acc1, _mm256_madd_epi16(_mm256_unpackhi_epi8(lo, zero), w));
        acc2 = _mm256_add_epi32(acc2, _mm256_madd_epi16(_mm256_unpacklo_epi8(hi, zero), w));
        acc3 = _mm256_add_epi32(acc3, _mm256_madd_epi16(_mm256_unpackhi_epi8(hi, zero), w));
    }
    // The unpacks and packs both work within each 128-bit half, so the order comes back.
    const __m256i lo =
        _mm256_packs_epi32(_mm256_srai_epi32(acc0, kShift), _mm256_srai_epi32(acc1, kShift));
    const __m256i hi =
        _mm256_packs_epi32(_mm256_srai_epi32(acc2, kShift), _mm256_srai_epi32(acc3, kShift));
    _mm256_storeu_si256(reinterpret_cast<__m256i*>(out + i), _mm256_packus_epi16(lo, hi));
}

// The vertical pass 32 bytes at a time; the same sums as the 16-byte loop below, so the
// pixels do not depend on the processor. `rows` holds an even number of rows. Returns how
// many bytes it did.
__attribute__((target("avx2"))) int verticalPassAvx2(const uchar* const* rows,
                                                     const int* weightPairs, int taps, int bytes,
                                                     uchar* out) {
    const int pairs = (taps + 1) / 2;
    int i = 0;
    // The common windows get their own unrolled loops.
    switch (pairs) {
        case 1:
            for (; i + 32 <= bytes; i += 32)
                verticalStepAvx2<1>(rows, weightPairs, pairs, i, out);
            break;
        case 2:
            for (; i + 32 <= bytes; i += 32)
                verticalStepAvx2<2>(rows, weightPairs, pairs, i, out);
            break;
        case 3:
            for (; i + 32 <= bytes; i += 32)
                verticalStepAvx2<3>(rows, weightPairs, pairs, i, out);
            break;
        case 4:
            for (; i + 32 <= bytes; i += 32)
                verticalStepAvx2<4>(rows, weightPairs, pairs, i, out);
            break;
        default:
            for (; i + 32 <= bytes; i += 32)
                verticalStepAvx2<0>(rows, weightPairs, pairs, i, out);
            break;
    }
    return i;
}

// Outputs o and o + 1 (o even), one in each 128-bit half, before packing. Each window, four
// taps at a time, is shuffled so the same channel of neighbouring taps sits side by side as
// 16-bit values for one multiply-add.
template <int Groups, bool TwoTaps = false>
__attribute__((target("avx2"), always_inline)) inline __m256i pairAvx2(const uchar* row,
                                                                       int rowBegin,
                                                                       const Axis& axis, int o) {
    // 0x80 picks a zero byte.
    constexpr char Z = char(0x80);
    const __m256i taps01 = _mm256_setr_epi8(0, Z, 4, Z, 1, Z, 5, Z, 2, Z, 6, Z, 3, Z, 7, Z, 0, Z, 4,
                                            Z, 1, Z, 5, Z, 2, Z, 6, Z, 3, Z, 7, Z);
    const __m256i taps23 = _mm256_setr_epi8(8, Z, 12, Z, 9, Z, 13, Z, 10, Z, 14, Z, 11, Z, 15, Z, 8,
                                            Z, 12, Z, 9, Z, 13, Z, 10, Z, 14, Z, 11, Z, 15, Z);
    const int groups = Groups > 0 ? Groups : axis.groups;
    const uchar* a = row + 4 * (axis.first[size_t(o)] - rowBegin);
    const uchar* b = row + 4 * (axis.first[size_t(o) + 1] - rowBegin);
    const qint16* w = axis.pairWeights.data() + size_t(o / 2) * size_t(groups) * 32;
    __m256i acc = _mm256_set1_epi32(kOne / 2);
    if constexpr (TwoTaps) {
        // Enlarging: two taps per window, so only the first pair of each is read.
        const __m256i p = _mm256_inserti128_si256(
            _mm256_castsi128_si256(_mm_loadl_epi64(reinterpret_cast<const __m128i*>(a))),
            _mm_loadl_epi64(reinterpret_cast<const __m128i*>(b)), 1);
        const __m256i w01 = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(w));
        acc = _mm256_add_epi32(acc, _mm256_madd_epi16(_mm256_shuffle_epi8(p, taps01), w01));
        return _mm256_srai_epi32(acc, kShift);
    }
    for (int g = 0; g < groups; ++g) {
        const __m256i p = _mm256_inserti128_si256(
            _mm256_castsi128_si256(_mm_loadu_si128(reinterpret_cast<const __m128i*>(a + 16 * g))),
            _mm_loadu_si128(reinterpret_cast<const __m128i*>(b + 16 * g)), 1);
        const __m256i w01 = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(w + 32 * g));
        const __m256i w23 = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(w + 32 * g + 16));
        acc = _mm256_add_epi32(acc, _mm256_madd_epi16(_mm256_shuffle_epi8(p, taps01), w01));
        acc = _mm256_add_epi32(acc, _mm256_madd_epi16(_mm256_shuffle_epi8(p, taps23), w23));
    }
    return _mm256_srai_epi32(acc, kShift);
}

template <int Groups, bool TwoTaps = false>
__attribute__((target("avx2"), always_inline)) inline int horizontalLoopAvx2(
    const uchar* row, int rowBegin, const Axis& axis, int outCount, uchar* out) {
    const __m256i order = _mm256_setr_epi32(0, 4, 1, 5, 2, 6, 3, 7);
    int o = 0;
    for (; o + 4 <= outCount; o += 4) {
        const __m256i ab = pairAvx2<Groups, TwoTaps>(row, rowBegin, axis, o);
        const __m256i cd = pairAvx2<Groups, TwoTaps>(row, rowBegin, axis, o + 2);
        __m256i v = _mm256_packs_epi32(ab, cd);  // halves: (a, c) and (b, d)
        v = _mm256_permutevar8x32_epi32(_mm256_packus_epi16(v, v), order);
        _mm_storeu_si128(reinterpret_cast<__m128i*>(out + 4 * o), _mm256_castsi256_si128(v));
    }
    for (; o + 2 <= outCount; o += 2) {
        const __m256i ab = pairAvx2<Groups, TwoTaps>(row, rowBegin, axis, o);
        __m256i v = _mm256_packs_epi32(ab, ab);
        v = _mm256_permutevar8x32_epi32(_mm256_packus_epi16(v, v), order);
        _mm_storel_epi64(reinterpret_cast<__m128i*>(out + 4 * o), _mm256_castsi256_si128(v));
    }
    return o;
}

// RGB32 outputs two at a time; returns how many it did (an even number).
__attribute__((target("avx2"))) int horizontalPassAvx2(const uchar* row, int rowBegin,
                                                       const Axis& axis, int outCount, uchar* out) {
    if (axis.taps <= 2)
        return horizontalLoopAvx2<1, true>(row, rowBegin, axis, outCount, out);
    switch (axis.groups) {
        case 1:
            return horizontalLoopAvx2<1>(row, rowBegin, axis, outCount, out);
        case 2:
            return horizontalLoopAvx2<2>(row, rowBegin, axis, outCount, out);
        default:
            return horizontalLoopAvx2<0>(row, rowBegin, axis, outCount, out);
    }
}
#endif

void buildPairWeights(Axis& axis) {
    const int taps = axis.taps;
    const int count = int(axis.first.size());
    axis.groups = (taps + 3) / 4;
    axis.pairWeights.assign(size_t((count + 1) / 2) * size_t(axis.groups) * 32, 0);
    for (int o = 0; o < count; ++o) {
        const qint16* w = axis.weights.data() + size_t(o) * size_t(taps);
        qint16* dst =
            axis.pairWeights.data() + size_t(o / 2) * size_t(axis.groups) * 32 + (o % 2) * 8;
        for (int k = 0; k < taps; ++k) {
            // Group k / 4; w0 w1 in its first vector, w2 w3 in its second.
            qint16* v = dst + (k / 4) * 32 + ((k % 4) / 2) * 16;
            for (int rep = 0; rep < 4; ++rep)
                v[rep * 2 + k % 2] = w[k];
        }
    }
}

// out[i] = sum over k of weights[k] * rows[k][i], for `bytes` bytes.
void verticalPass(const uchar* const* rows, const qint16* weights, const int* weightPairs, int taps,
                  int bytes, uchar* out) {
    int i = 0;
#if defined(QUILLAN_RESAMPLE_AVX2)
    if (haveAvx2())
        i = verticalPassAvx2(rows, weightPairs, taps, bytes, out);
#else
    Q_UNUSED(weightPairs);
#endif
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
    int o = 0;
#if defined(QUILLAN_RESAMPLE_AVX2)
    if (axis.groups > 0)
        o = horizontalPassAvx2(row, rowBegin, axis, outCount, out);
#endif
    for (; o < outCount; ++o) {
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
    // Spare zero pixels at the end: the wide horizontal pass reads its windows four taps at
    // a time.
    std::vector<uchar> row(size_t(spanPixels + 4) * 4, 0);
    // One spare entry: an odd last row is paired with itself at weight zero.
    std::vector<const uchar*> rows(static_cast<size_t>(yAxis.taps + 1));
    std::vector<int> weightPairs(size_t(yAxis.taps + 1) / 2);
    for (int y = rowBegin; y < rowEnd; ++y) {
        const int first = yAxis.first[size_t(y)];
        const qint16* weights = yAxis.weights.data() + size_t(y) * size_t(yAxis.taps);
        for (int k = 0; k < yAxis.taps; ++k)
            rows[size_t(k)] = src.constScanLine(first + k) + bytesPerPixel * spanBegin;
        rows[size_t(yAxis.taps)] = rows[size_t(yAxis.taps) - 1];
        for (int k = 0; k < yAxis.taps; k += 2)
            weightPairs[size_t(k / 2)] =
                int(quint16(weights[k]) | (k + 1 < yAxis.taps ? quint32(weights[k + 1]) << 16 : 0));
        verticalPass(rows.data(), weights, weightPairs.data(), yAxis.taps,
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
        if (!grey && haveAvx2())
            buildPairWeights(xAxis);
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
