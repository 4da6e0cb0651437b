// The image list of a folder of 100,000 images: the scan in natural order, the list's
// entries, and a page turn (F6 / F5) on the real main window in that folder, where the
// list is filled again.
#include <benchmark/benchmark.h>

#include <QApplication>
#include <QDir>
#include <QImage>
#include <QRandomGenerator>
#include <QTemporaryDir>

#include <unistd.h>

#include "ImageListRules.h"
#include "QuilIniConverter.h"
#include "TImageNavigator.h"
#include "TMainForm.h"

namespace {

constexpr int imageCount = 100000;

// Hard links to small pages: a hundred thousand images without their data (a new page
// every 50,000, below the file systems' limits on links).
struct BigFolder {
    // Declared first because the folder path below is built from it. Its destructor removes the
    // whole tree when the program ends.
    QTemporaryDir dir;
    QString folder = dir.filePath(QStringLiteral("pages"));
    // Filled in page-number order: index i holds page i + 1.
    QStringList paths;

    BigFolder() {
        QDir().mkpath(folder);
        QImage page(60, 80, QImage::Format_RGB32);
        page.fill(Qt::white);
        QByteArray target;
        for (int i = 0; i < imageCount; ++i) {
            paths << QDir(folder).filePath(QStringLiteral("page %1.png").arg(i + 1));
            // True for i = 0 and i = 50000, so two real PNG files are written. Every other name is
            // a link to the latest of them, which gives each file 50,000 names, its own included.
            if (i % 50000 == 0) {
                page.save(paths.last(), "PNG");
                target = QFile::encodeName(paths.last());
            } else {
                ::link(target.constData(), QFile::encodeName(paths.last()).constData());
            }
        }
    }
};

// The folder is built on the first call and shared by all the benchmarks here, since making it
// takes far longer than what they measure.
BigFolder& bigFolder() {
    static BigFolder folder;
    return folder;
}

void BM_FindImages(benchmark::State& state) {
    const QStringList masks = ImageListRules::ImageMasks(true);
    for (auto _ : state) {
        const auto found = ImageListRules::FindImages(bigFolder().folder, masks);
        benchmark::DoNotOptimize(found->size());
    }
}
BENCHMARK(BM_FindImages)->Unit(benchmark::kMillisecond)->Iterations(5);

void BM_SortNatural(benchmark::State& state) {
    QStringList shuffled = bigFolder().paths;
    // Shuffled once, outside the timing, so that all five rounds sort the same disorder.
    std::shuffle(shuffled.begin(), shuffled.end(), *QRandomGenerator::global());
    for (auto _ : state) {
        // The sort works in place, so each round needs the shuffled list back. The assignment
        // shares the data, and the list is detached when the sort first writes to it.
        QStringList paths = shuffled;
        ImageListRules::SortNatural(paths);
        benchmark::DoNotOptimize(paths.constData());
    }
}
BENCHMARK(BM_SortNatural)->Unit(benchmark::kMillisecond)->Iterations(5);

void BM_BuildPictList(benchmark::State& state) {
    const QStringList& paths = bigFolder().paths;
    for (auto _ : state) {
        // The middle page is the current one, with about as many entries before it as after.
        const auto list = ImageListRules::BuildPictList(paths, paths.at(imageCount / 2), 1, 1);
        benchmark::DoNotOptimize(list.items.size());
    }
}
BENCHMARK(BM_BuildPictList)->Unit(benchmark::kMillisecond)->Iterations(5);

void BM_PageTurnIn100000Images(benchmark::State& state) {
    // Settings go to a temporary folder, apart from the user's own. Declared before the window, it
    // is removed only after the window is destroyed.
    QTemporaryDir config;
    IniLocatorInput in;
    in.appDataFolder = config.filePath(QStringLiteral("config"));
    in.programFolder = config.filePath(QStringLiteral("program"));
    TMainForm window(LocateIniFile(in).location, CommandLineOptions{});
    window.show();
    TImageNavigator* nav = window.ImageNavigator();
    nav->OpenPicture(bigFolder().paths.at(imageCount / 2));
    bool forward = true;
    for (auto _ : state) {
        if (forward)
            nav->NextPictActnExecute();
        else
            nav->PrevPictActnExecute();
        // Turning forward and back in turn keeps the run around the middle of the list.
        forward = !forward;
        // Inside the timing, so that work the page turn has queued on the event loop is counted
        // too.
        QApplication::processEvents();
    }
}
BENCHMARK(BM_PageTurnIn100000Images)->Unit(benchmark::kMillisecond)->Iterations(10);

}  // namespace

int main(int argc, char** argv) {
    // Must come before QApplication, which picks its platform plugin when constructed. A value
    // already set in the environment wins.
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
