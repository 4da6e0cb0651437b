// Timings of the autoreplacement store with 100,000 entries (a hit, a miss, a hit that counts
// its use) and of the typing controller handling a word-ending key. Run by hand:
//   QT_QPA_PLATFORM=offscreen build/bin/bench_AutoReplace
#include "PellAutoReplaceSql.h"
#include "TCommandRegistry.h"
#include "TFormState.h"
#include "TSettingsManager.h"
#include "TTypingController.h"

#include <QApplication>
#include <QFile>
#include <QTemporaryDir>
#include <QTextEdit>

#include <benchmark/benchmark.h>

namespace {
constexpr int kEntries = 100000;

QString sourceOf(int i) {
    return QStringLiteral("w%1").arg(i * 7919 % 1000003);
}

// One store for every benchmark, filled through the legacy list import (one transaction).
struct LargeStore {
    LargeStore() {
        QByteArray list = "[AutoReplace]\n";
        for (int i = 0; i < kEntries; ++i) {
            list +=
                sourceOf(i).toUtf8() + "=replacement text number " + QByteArray::number(i) + "\n";
        }
        QFile file(dir.filePath("large.qac"));
        file.open(QIODevice::WriteOnly);
        file.write(list);
        file.close();
        store.SetFilename(file.fileName());
    }
    QTemporaryDir dir;
    TPellAutoReplaceSql store;
};

LargeStore& largeStore() {
    static LargeStore instance;
    return instance;
}

void BM_LookupHit(benchmark::State& state) {
    auto& store = largeStore().store;
    int i = 0;
    for (auto _ : state) {
        benchmark::DoNotOptimize(store.GetAutoreplaceString(sourceOf(i++ % kEntries), false));
    }
    state.counters["entries"] = store.Count();
}
BENCHMARK(BM_LookupHit)->Unit(benchmark::kMicrosecond);

void BM_LookupMiss(benchmark::State& state) {
    auto& store = largeStore().store;
    int i = 0;
    for (auto _ : state) {
        benchmark::DoNotOptimize(store.GetAutoreplaceString(QStringLiteral("x%1").arg(i++), false));
    }
}
BENCHMARK(BM_LookupMiss)->Unit(benchmark::kMicrosecond);

// A replacement while typing: the lookup and the write of its usage count.
void BM_LookupHitCounted(benchmark::State& state) {
    auto& store = largeStore().store;
    int i = 0;
    for (auto _ : state) {
        benchmark::DoNotOptimize(store.GetAutoreplaceString(sourceOf(i++ % kEntries), true));
    }
}
BENCHMARK(BM_LookupHitCounted)->Iterations(300)->Unit(benchmark::kMicrosecond);

// What the list dialog reads each time it becomes active: the whole list in its order.
void BM_Listing(benchmark::State& state) {
    auto& store = largeStore().store;
    for (auto _ : state) {
        TAutoReplaceInfo info;
        int rows = 0;
        for (bool ok = store.GetFirst(info); ok; ok = store.GetNext(info)) {
            ++rows;
        }
        benchmark::DoNotOptimize(rows);
    }
}
BENCHMARK(BM_Listing)->Unit(benchmark::kMillisecond);

// The whole handler for a space after a word, on a long document, with every correction on:
// range(0) = 0 for a word the store does not know, 1 for one it replaces.
void BM_WordEndingKey(benchmark::State& state) {
    auto& large = largeStore();
    IniStorage ini(large.dir.filePath("Quillan.ini"));
    TSettingsManager settings(&ini, nullptr, nullptr, nullptr, large.dir.path());
    settings.LoadSettings();
    settings.SetAutoReplace(true);
    settings.SetsEcondCap(true);
    settings.SetIgnoreSecondSpace(true);
    QWidget window;
    auto* editor = new QTextEdit(&window);
    editor->setPlainText(
        QString(QString("Some earlier text of the page. ").repeated(10) + "\n").repeated(200));
    editor->moveCursor(QTextCursor::End);
    TFormState formState;
    TCommandRegistry commands(&window);
    TTypingController controller(editor, settings, &large.store, formState, commands, {}, &window);
    window.show();
    const bool hit = state.range(0) == 1;
    const QString word = hit ? sourceOf(42) : QStringLiteral("unknown");
    const int start = editor->textCursor().position();
    for (auto _ : state) {
        state.PauseTiming();
        editor->textCursor().insertText(word);
        state.ResumeTiming();
        benchmark::DoNotOptimize(controller.EditorKeyPress(QLatin1Char(' ')));
        // Back to the same document, so every round types into the same paragraph.
        state.PauseTiming();
        QTextCursor typed = editor->textCursor();
        typed.setPosition(start, QTextCursor::KeepAnchor);
        typed.removeSelectedText();
        state.ResumeTiming();
    }
}
BENCHMARK(BM_WordEndingKey)->Arg(0)->Arg(1)->Iterations(300)->Unit(benchmark::kMicrosecond);
}  // namespace

int main(int argc, char** argv) {
    QApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
