/*
 * Turns rows of stored samples into opaque 32-bit pixels, one row per call. Where the build allows
 * it, the RGB and RGBX entry points test one CPU flag and pass the row to an SSSE3 routine that
 * handles four pixels a step. That routine leaves the end of the row to the same scalar loop that
 * serves as the fallback, so both routes give identical pixels. No state is kept between rows
 * apart from the flag, so separate rows can be converted on separate threads.
 */
#include "PixelRows.h"

#include <algorithm>
#include <cstdint>

#if defined(__x86_64__) && (defined(__GNUC__) || defined(__clang__))
#include <immintrin.h>
#define QUILLAN_ROWS_SSSE3 1
#endif

namespace PixelRows {

namespace {

// Starts at pixel `from`, so a vector loop can hand over wherever it stopped; with from >= w
// nothing is written. The bytes 10 20 30 (hex) become 0xFF102030.
void rgbScalar(const uchar* s, quint32* d, int from, int w) {
    for (int x = from; x < w; ++x)
        d[x] =
            0xFF000000u | (quint32(s[3 * x]) << 16) | (quint32(s[3 * x + 1]) << 8) | s[3 * x + 2];
}

void rgbxScalar(const uchar* s, quint32* d, int from, int w) {
    for (int x = from; x < w; ++x)
        d[x] =
            0xFF000000u | (quint32(s[4 * x]) << 16) | (quint32(s[4 * x + 1]) << 8) | s[4 * x + 2];
}

#if defined(QUILLAN_ROWS_SSSE3)
const bool kSsse3 = __builtin_cpu_supports("ssse3");

// Four pixels per step with one byte shuffle. Each 16-byte load ends inside the row, so the
// last pixels are left to the plain loop. Streaming stores bypass the cache; they need a
// 16-byte aligned destination, so the pixels before the first boundary are plain too.
template <bool Streaming>
__attribute__((target("ssse3"))) void rgbSsse3(const uchar* s, quint32* d, int w) {
    // An index of -1 makes the shuffle write a zero byte, which the OR with `alpha` then fills.
    // Little-endian pixels lie in memory as B G R A, hence 2, 1, 0.
    const __m128i order = _mm_setr_epi8(2, 1, 0, -1, 5, 4, 3, -1, 8, 7, 6, -1, 11, 10, 9, -1);
    const __m128i alpha = _mm_set1_epi32(int(0xFF000000u));
    int lead = 0;
    if constexpr (Streaming) {
        // An address ending in 4 gives (16 - 4) / 4 = 3 plain pixels; an aligned one gives 0. The
        // min keeps a very short row from being overrun.
        lead = std::min(int(((16 - (reinterpret_cast<uintptr_t>(d) & 15)) & 15) / 4), w);
        rgbScalar(s, d, 0, lead);
    }
    int x = lead;
    // A step uses 12 source bytes but loads 16, which reaches into a sixth pixel. With w = 8 only
    // x = 0 qualifies, and pixels 4 to 7 go to the scalar loop.
    for (; x + 6 <= w; x += 4) {
        const __m128i v = _mm_loadu_si128(reinterpret_cast<const __m128i*>(s + 3 * x));
        const __m128i pixels = _mm_or_si128(_mm_shuffle_epi8(v, order), alpha);
        if constexpr (Streaming)
            _mm_stream_si128(reinterpret_cast<__m128i*>(d + x), pixels);
        else
            _mm_storeu_si128(reinterpret_cast<__m128i*>(d + x), pixels);
    }
    rgbScalar(s, d, x, w);
    // Streaming stores are weakly ordered; the fence makes them visible before any later store,
    // such as one telling another thread that the row is done.
    if constexpr (Streaming)
        _mm_sfence();
}

__attribute__((target("ssse3"))) void rgbxSsse3(const uchar* s, quint32* d, int w) {
    const __m128i order = _mm_setr_epi8(2, 1, 0, -1, 6, 5, 4, -1, 10, 9, 8, -1, 14, 13, 12, -1);
    const __m128i alpha = _mm_set1_epi32(int(0xFF000000u));
    int x = 0;
    // Here four pixels are exactly 16 bytes, so the load needs no margin.
    for (; x + 4 <= w; x += 4) {
        const __m128i v = _mm_loadu_si128(reinterpret_cast<const __m128i*>(s + 4 * x));
        _mm_storeu_si128(reinterpret_cast<__m128i*>(d + x),
                         _mm_or_si128(_mm_shuffle_epi8(v, order), alpha));
    }
    rgbxScalar(s, d, x, w);
}
#endif

}  // namespace

void RgbToRgb32(const uchar* in, quint32* out, int width) {
#if defined(QUILLAN_ROWS_SSSE3)
    if (kSsse3) {
        rgbSsse3<false>(in, out, width);
        return;
    }
#endif
    rgbScalar(in, out, 0, width);
}

void RgbToRgb32Streaming(const uchar* in, quint32* out, int width) {
#if defined(QUILLAN_ROWS_SSSE3)
    // Whole pixels can reach a 16-byte boundary only from an address divisible by 4; other
    // destinations take the scalar loop.
    if (kSsse3 && (reinterpret_cast<uintptr_t>(out) & 3) == 0) {
        rgbSsse3<true>(in, out, width);
        return;
    }
#endif
    rgbScalar(in, out, 0, width);
}

void RgbxToRgb32(const uchar* in, quint32* out, int width) {
#if defined(QUILLAN_ROWS_SSSE3)
    if (kSsse3) {
        rgbxSsse3(in, out, width);
        return;
    }
#endif
    rgbxScalar(in, out, 0, width);
}

void GreyToRgb32(const uchar* in, quint32* out, int width) {
    // Plain enough for the compiler to widen on its own.
    for (int x = 0; x < width; ++x)
        out[x] = 0xFF000000u | quint32(in[x]) * 0x010101u;
}

}  // namespace PixelRows
