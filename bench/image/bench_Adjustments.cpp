// Each drawing pass and bitmap operation over a 1920 x 1080 visible area, beside one plain
// memory pass over the same area.
#include <benchmark/benchmark.h>

#include <QImage>
#include <cstring>

#include "../imageformats/SyntheticPage.h"
#include "PellImageUtils.h"

namespace {

// Built on first use and shared from then on as a read-only source. A pass that writes needs its
// own deep copy, or later benchmarks would start from altered pixels.
const QImage& area() {
    static const QImage a = SyntheticPage(1920, 1080, true);
    return a;
}

// The one copy is made before timing starts, so every round works on the result of the round
// before: inverting, for example, alternates between the negative and the picture. That suits
// passes whose cost does not hang on the pixel values.
template <typename Pass>
void run(benchmark::State& state, Pass pass) {
    QImage image = area().copy();
    for (auto _ : state) {
        pass(image);
        benchmark::DoNotOptimize(image.constBits());
    }
}

void BM_MemoryPass(benchmark::State& state) {
    const QImage& src = area();
    // Same size and format as the source, so both have the same row stride and one memcpy of 1920
    // * 1080 * 4 = 8,294,400 bytes covers the whole picture.
    QImage dst(src.size(), src.format());
    for (auto _ : state) {
        std::memcpy(dst.bits(), src.constBits(), size_t(src.sizeInBytes()));
        benchmark::DoNotOptimize(dst.constBits());
    }
}
void BM_Brightness(benchmark::State& s) {
    run(s, [](QImage& i) { PellImageUtils::ApplyBrightness(i, 110); });
}
void BM_GrayScale(benchmark::State& s) {
    run(s, [](QImage& i) { PellImageUtils::ApplyGrayScale(i); });
}
void BM_AutoContrast(benchmark::State& s) {
    // Restretching an already stretched image does nothing, so each round starts afresh.
    const QImage fresh = area().copy();
    QImage image = fresh;
    for (auto _ : s) {
        // The deep copy is left out of the timing and leaves the image unshared, so the pass does
        // not trigger a hidden copy when it first writes.
        s.PauseTiming();
        image = fresh.copy();
        s.ResumeTiming();
        PellImageUtils::ApplyAutoContrast(image);
        benchmark::DoNotOptimize(image.constBits());
    }
}
void BM_Sharpen(benchmark::State& s) {
    run(s, [](QImage& i) { PellImageUtils::ApplySharpen(i); });
}
void BM_Invert(benchmark::State& s) {
    run(s, [](QImage& i) { PellImageUtils::InvertBitmap(i); });
}
void BM_RotateQuarter(benchmark::State& s) {
    run(s, [](QImage& i) { PellImageUtils::ChangeRotation(i, rot0, rot90); });
}

}  // namespace

BENCHMARK(BM_MemoryPass)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Brightness)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_GrayScale)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_AutoContrast)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Sharpen)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Invert)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_RotateQuarter)->Unit(benchmark::kMillisecond);
BENCHMARK_MAIN();
