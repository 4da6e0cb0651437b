// The line map of a 24-megapixel page (grey and colour) on one core, and the line-tracking
// step the user-interface thread runs on Enter.
#include <benchmark/benchmark.h>

#include <QGuiApplication>

#include "LineMap.h"
#include "LineTracking.h"
#include "TextPageGenerator.h"

namespace {

// A 4000 x 6000 page of handwriting-like lines, tilted, with noise.
const QImage& page24(bool colour) {
    static const QImage rgb = GenerateTextPage(LargeHandwrittenPageSpec()).image;
    static const QImage grey = rgb.convertToFormat(QImage::Format_Grayscale8);
    return colour ? rgb : grey;
}

void BM_FindTextLines(benchmark::State& state) {
    const QImage& page = page24(state.range(0) != 0);
    size_t lines = 0;
    for (auto _ : state)
        lines = FindTextLines(page).lines.size();
    state.counters["lines"] = double(lines);
}
// Argument: 1 for a colour page, 0 for a grey one.
BENCHMARK(BM_FindTextLines)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);

void BM_TrackingStep(benchmark::State& state) {
    const TLineMap map = FindTextLines(page24(false));
    LineTracking::TView view{QPointF(-1000, 0), 0.5, 1000, 700};
    const LineTracking::TBand band{250, 60};
    LineTracking::TLimits limits;
    int at = 0;
    for (auto _ : state) {
        const LineTracking::TStep step = LineTracking::Step(map, view, band, limits, 1);
        benchmark::DoNotOptimize(step);
        // Walk down the page and start again at its end.
        view.pageOrigin.ry() -= step.scroll;
        if (++at == int(map.lines.size())) {
            view.pageOrigin.setY(0);
            at = 0;
        }
    }
}
BENCHMARK(BM_TrackingStep)->Unit(benchmark::kMicrosecond);

}  // namespace

int main(int argc, char** argv) {
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    return 0;
}
