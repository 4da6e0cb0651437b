// The transcription loop's costs on the image view: the Enter step (scroll one line and
// repaint) on a 6000 x 8000 page, the Enter step following the page's text lines on the real
// main window (the step found on the line map, the band fitted, scroll and repaint), a zoom
// change to the preview and to the final filter, and
// F6 end to end on the real main window (save a small text, open the paired one, show the
// next 24-megapixel JPEG, until its sharp render is on screen) with and without the
// prefetch, at 100 % and at 25 % (where a page not prefetched is decoded at half size).
#include <benchmark/benchmark.h>
#include <sys/resource.h>

#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QTemporaryDir>
#include <QTextEdit>

#include "../imageformats/SyntheticPage.h"
#include "FileFormatList.h"
#include "PageDecoder.h"
#include "QuilIniConverter.h"
#include "TImageNavigator.h"
#include "TMainForm.h"
#include "TPellImgView.h"
#include "TSettingsManager.h"
#include "TTextLineFollower.h"
#include "TextPageGenerator.h"

namespace {

TFileFormatList& formats() {
    static TFileFormatList list = [] {
        TFileFormatList l;
        l.RegisterDefaultFormats();
        return l;
    }();
    return list;
}

const QImage& bigPage(bool colour = true) {
    static const QImage page = SyntheticPage(6000, 8000, true);
    // Grey scans are held one byte a pixel, as the page decoder delivers them.
    static const QImage grey =
        SyntheticPage(6000, 8000, false).convertToFormat(QImage::Format_Grayscale8);
    return colour ? page : grey;
}

std::unique_ptr<TPellImgView> viewWithPage(int zoom, TStretchFilter filter, bool colour = true) {
    auto view = std::make_unique<TPellImgView>(formats());
    view->resize(1000, 700);
    view->show();
    TDecodedPage decoded;
    decoded.file = QStringLiteral("page");
    decoded.image = bigPage(colour);
    view->ShowDecodedPage(decoded);
    view->SetStretchFilter(filter);
    view->SetStretchFilterZoomedIn(filter);
    view->SetZoom(zoom);
    view->ScrollTo(view->HorImagePos(), 0);
    view->viewport()->grab();
    view->WaitForRender();
    view->viewport()->grab();
    return view;
}

// The repaint after a step: when the view drew a preview first, the background render
// catches up untimed, while the user reads the next line. Counts the previews.
void settleRender(benchmark::State& state, TPellImgView* view, int& previews) {
    view->viewport()->grab();
    if (view->RenderSettled())
        return;
    ++previews;
    state.PauseTiming();
    view->WaitForRender();
    view->viewport()->grab();
    state.ResumeTiming();
}

void BM_EnterStep(benchmark::State& state) {
    auto view = viewWithPage(int(state.range(0)), sfLanczos, state.range(1) != 0);
    int previews = 0;
    for (auto _ : state) {
        view->Scroll(0, 25);
        settleRender(state, view.get(), previews);
        if (view->VertImagePos() + 25 >=
            view->Geometry().VScroll().Range() - view->Geometry().VScroll().Window()) {
            state.PauseTiming();
            view->ScrollTo(view->HorImagePos(), 0);
            view->viewport()->grab();
            view->WaitForRender();
            view->viewport()->grab();
            state.ResumeTiming();
        }
    }
    state.counters["previews"] = previews;
}
// Arguments: zoom, and 1 for a colour page or 0 for a grey one.
BENCHMARK(BM_EnterStep)
    ->Args({100, 1})
    ->Args({250, 1})
    ->Args({100, 0})
    ->Args({250, 0})
    ->Unit(benchmark::kMillisecond);

// The main window showing a 24-megapixel page of handwriting-like lines (4000 x 6000) with
// "Follow text lines" on, its line map ready.
struct FollowLinesFixture {
    QTemporaryDir dir;
    std::unique_ptr<TMainForm> window;
    bool ready = false;

    FollowLinesFixture() {
        const QString page = dir.filePath(QStringLiteral("page.jpg"));
        GenerateTextPage(LargeHandwrittenPageSpec()).image.save(page, "JPEG", 90);
        IniLocatorInput in;
        in.appDataFolder = dir.filePath(QStringLiteral("config"));
        in.programFolder = dir.filePath(QStringLiteral("program"));
        in.language = QStringLiteral("en");
        window = std::make_unique<TMainForm>(LocateIniFile(in).location, CommandLineOptions{});
        TSettingsManager* s = window->GlobalSettings();
        s->SetFollowTextLines(true);
        s->SetNumPixels2Move(25);
        window->resize(1200, 900);
        window->show();
        QApplication::processEvents();
        window->ImageNavigator()->OpenPicture(page);
        window->ImgView()->SetRulerVisible(true);
        QElapsedTimer waited;
        waited.start();
        while (!window->LineFollower()->MapReady() && waited.elapsed() < 60000)
            QApplication::processEvents(QEventLoop::WaitForMoreEvents, 50);
        ready = window->LineFollower()->MapReady();
    }
};

void BM_EnterStepFollowingLines(benchmark::State& state) {
    FollowLinesFixture f;
    if (!f.ready) {
        state.SkipWithError("no line map");
        return;
    }
    TPellImgView* view = f.window->ImgView();
    view->SetStretchFilter(sfLanczos);
    view->SetStretchFilterZoomedIn(sfLanczos);
    view->SetZoom(int(state.range(0)));
    const int bandTop = view->RulerOffset();
    auto restart = [&] {
        view->ScrollTo(view->HorImagePos(), 0);
        view->SetRulerOffset(bandTop);
        view->viewport()->grab();
        view->WaitForRender();
        view->viewport()->grab();
    };
    restart();
    int previews = 0;
    for (auto _ : state) {
        f.window->LineFollower()->Step(1, TTextLineFollower::Fallback::FixedStep);
        settleRender(state, view, previews);
        // The page's end: the band has gone down to the view's foot.
        if (view->RulerOffset() + view->RulerHeight() >= view->viewport()->height() - 2) {
            state.PauseTiming();
            restart();
            state.ResumeTiming();
        }
    }
    state.counters["previews"] = previews;
}
// Argument: zoom.
BENCHMARK(BM_EnterStepFollowingLines)->Arg(25)->Arg(50)->Unit(benchmark::kMillisecond);

void BM_ZoomToPreview(benchmark::State& state) {
    auto view = viewWithPage(250, sfLanczos);
    bool flip = false;
    for (auto _ : state) {
        view->SetZoom(flip ? 250 : 240);
        flip = !flip;
        view->viewport()->grab();
        state.PauseTiming();
        view->WaitForRender();
        state.ResumeTiming();
    }
}
BENCHMARK(BM_ZoomToPreview)->Unit(benchmark::kMillisecond);

void BM_ZoomToFinalFilter(benchmark::State& state) {
    auto view = viewWithPage(250, sfLanczos);
    bool flip = false;
    for (auto _ : state) {
        view->SetZoom(flip ? 250 : 240);
        flip = !flip;
        view->viewport()->grab();
        view->WaitForRender();
        view->viewport()->grab();
    }
}
BENCHMARK(BM_ZoomToFinalFilter)->Unit(benchmark::kMillisecond);

struct F6Fixture {
    QTemporaryDir dir;
    std::unique_ptr<TMainForm> window;
    QStringList pages;

    explicit F6Fixture(int zoom = 100) {
        const QString folder = dir.filePath(QStringLiteral("pages"));
        QDir().mkpath(folder);
        const QImage page = SyntheticPage(6000, 4000, true);
        for (int i = 1; i <= 3; ++i) {
            pages << QDir(folder).filePath(QStringLiteral("page%1.jpg").arg(i));
            page.save(pages.last(), "JPEG", 85);
        }
        IniLocatorInput in;
        in.appDataFolder = dir.filePath(QStringLiteral("config"));
        in.programFolder = dir.filePath(QStringLiteral("program"));
        in.language = QStringLiteral("en");
        window = std::make_unique<TMainForm>(LocateIniFile(in).location, CommandLineOptions{});
        window->GlobalSettings()->SetEachPhotoApart(true);
        window->GlobalSettings()->SetSaveDontAsk(true);
        window->resize(1200, 900);
        window->show();
        QApplication::processEvents();
        window->ImageNavigator()->OpenPicture(pages.first());
        if (zoom != 100) {
            // Every page shown at the zoom kept.
            window->GlobalSettings()->SetRememberPictSettings(true);
            window->ImgView()->SetRememberImageSettings(true);
            window->ImgView()->SetZoom(zoom);
        }
    }
};

void runF6(benchmark::State& state, bool prefetched) {
    F6Fixture f(int(state.range(0)));
    TImageNavigator* nav = f.window->ImageNavigator();
    bool forward = true;
    double firstViewMs = 0;
    for (auto _ : state) {
        state.PauseTiming();
        f.window->Editor()->insertPlainText(QStringLiteral("A line of text.\n"));
        nav->Prefetcher()->WaitForDone();
        QApplication::processEvents();
        if (!prefetched)
            nav->Prefetcher()->Prefetch({}, true);
        const int idx = nav->ShownIndex();
        if (idx == 0)
            forward = true;
        else if (idx == nav->Files().size() - 1)
            forward = false;
        state.ResumeTiming();
        QElapsedTimer clock;
        clock.start();
        if (forward)
            nav->NextPictActnExecute();
        else
            nav->PrevPictActnExecute();
        f.window->ImgView()->viewport()->grab();
        firstViewMs += clock.nsecsElapsed() / 1e6;
        // The render at the chosen filter: the sharp view a user reads (at once at 100 %).
        f.window->ImgView()->WaitForRender();
        f.window->ImgView()->viewport()->grab();
    }
    // The first view (the page on screen, a quick preview below 100 %); the time measured is
    // until the sharp view.
    state.counters["first_view_ms"] = firstViewMs / double(state.iterations());
    // The process's peak so far: the window with the shown page and the two neighbours
    // prefetched (three 24-megapixel pages) after the runs before it in this process.
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    state.counters["peak_rss_mb"] = double(usage.ru_maxrss) / 1024.0;
}

void BM_F6Prefetched(benchmark::State& state) {
    runF6(state, true);
}
// Argument: the zoom the pages are shown at.
BENCHMARK(BM_F6Prefetched)->Arg(100)->Arg(25)->Unit(benchmark::kMillisecond)->Iterations(20);

void BM_F6NotPrefetched(benchmark::State& state) {
    runF6(state, false);
}
BENCHMARK(BM_F6NotPrefetched)->Arg(100)->Arg(25)->Unit(benchmark::kMillisecond)->Iterations(10);

}  // namespace

int main(int argc, char** argv) {
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
