// Timings of the autoreplacement store with 100,000 entries (a hit, a miss, a hit that counts
// its use, also on a simulated slow disk) and of the typing controller handling a word-ending
// key. Run by hand:
//   QT_QPA_PLATFORM=offscreen build/bin/bench_AutoReplace
#include "PellAutoReplaceSql.h"
#include "SqliteConnection.h"
#include "TCommandRegistry.h"
#include "TFormState.h"
#include "TSettingsManager.h"
#include "TTypingController.h"

#include <QApplication>
#include <QFile>
#include <QTemporaryDir>
#include <QTextEdit>

#include <benchmark/benchmark.h>
#include <sqlite3.h>

#include <chrono>
#include <thread>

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
        { TPellAutoReplaceSql maker(file.fileName()); }
        // A copy for the old way of counting, in the rollback journal as the file is stored.
        QFile::copy(dir.filePath("large.qad"), dir.filePath("before.qad"));
        store.SetFilename(dir.filePath("large.qad"));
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

// A slow disk: SQLite's default file system with every sync taking `syncDelay` longer. Made
// the default while alive, so every connection opened meanwhile (the writer's too) uses it.
class SlowSyncVfs {
public:
    explicit SlowSyncVfs(std::chrono::milliseconds syncDelay) {
        s_delay = syncDelay;
        s_real = sqlite3_vfs_find(nullptr);
        m_vfs = *s_real;
        m_vfs.zName = "slow-sync";
        m_vfs.szOsFile = int(sizeof(File)) + s_real->szOsFile;
        m_vfs.xOpen = &open;
        sqlite3_vfs_register(&m_vfs, 1);
    }
    ~SlowSyncVfs() {
        sqlite3_vfs_unregister(&m_vfs);
        sqlite3_vfs_register(s_real, 1);
    }

private:
    struct File {
        sqlite3_file base;
        sqlite3_file* real;
    };
    static sqlite3_file* real(sqlite3_file* f) { return reinterpret_cast<File*>(f)->real; }

    static int open(sqlite3_vfs*, const char* name, sqlite3_file* f, int flags, int* out) {
        auto* file = reinterpret_cast<File*>(f);
        file->real = reinterpret_cast<sqlite3_file*>(file + 1);
        const int rc = s_real->xOpen(s_real, name, file->real, flags, out);
        file->base.pMethods = file->real->pMethods ? &s_methods : nullptr;
        return rc;
    }
    static int sync(sqlite3_file* f, int flags) {
        std::this_thread::sleep_for(s_delay);
        return real(f)->pMethods->xSync(real(f), flags);
    }

    static inline sqlite3_vfs* s_real = nullptr;
    static inline std::chrono::milliseconds s_delay{};
    static const sqlite3_io_methods s_methods;
    sqlite3_vfs m_vfs{};
};

const sqlite3_io_methods SlowSyncVfs::s_methods = {
    3,
    [](sqlite3_file* f) { return real(f)->pMethods->xClose(real(f)); },
    [](sqlite3_file* f, void* b, int n, sqlite3_int64 o) {
        return real(f)->pMethods->xRead(real(f), b, n, o);
    },
    [](sqlite3_file* f, const void* b, int n, sqlite3_int64 o) {
        return real(f)->pMethods->xWrite(real(f), b, n, o);
    },
    [](sqlite3_file* f, sqlite3_int64 n) { return real(f)->pMethods->xTruncate(real(f), n); },
    &SlowSyncVfs::sync,
    [](sqlite3_file* f, sqlite3_int64* n) { return real(f)->pMethods->xFileSize(real(f), n); },
    [](sqlite3_file* f, int l) { return real(f)->pMethods->xLock(real(f), l); },
    [](sqlite3_file* f, int l) { return real(f)->pMethods->xUnlock(real(f), l); },
    [](sqlite3_file* f, int* r) { return real(f)->pMethods->xCheckReservedLock(real(f), r); },
    [](sqlite3_file* f, int op, void* a) {
        return real(f)->pMethods->xFileControl(real(f), op, a);
    },
    [](sqlite3_file* f) { return real(f)->pMethods->xSectorSize(real(f)); },
    [](sqlite3_file* f) { return real(f)->pMethods->xDeviceCharacteristics(real(f)); },
    [](sqlite3_file* f, int p, int s, int e, void volatile** m) {
        return real(f)->pMethods->xShmMap(real(f), p, s, e, m);
    },
    [](sqlite3_file* f, int o, int n, int fl) {
        return real(f)->pMethods->xShmLock(real(f), o, n, fl);
    },
    [](sqlite3_file* f) { real(f)->pMethods->xShmBarrier(real(f)); },
    [](sqlite3_file* f, int d) { return real(f)->pMethods->xShmUnmap(real(f), d); },
    [](sqlite3_file* f, sqlite3_int64 o, int n, void** p) {
        return real(f)->pMethods->xFetch(real(f), o, n, p);
    },
    [](sqlite3_file* f, sqlite3_int64 o, void* p) {
        return real(f)->pMethods->xUnfetch(real(f), o, p);
    },
};

// A replacement while typing: the lookup and its use counted, as the window's thread pays for
// it. range(0): the extra time every sync of the disk takes, in milliseconds (0 for this
// machine's disk, 20 for a slow one). The writer commits in the background meanwhile.
void BM_LookupHitCounted(benchmark::State& state) {
    std::unique_ptr<SlowSyncVfs> slow;
    if (state.range(0) > 0) {
        slow = std::make_unique<SlowSyncVfs>(std::chrono::milliseconds(state.range(0)));
    }
    // A connection of its own, opened on the file system being measured.
    TPellAutoReplaceSql store(largeStore().store.Filename());
    int i = 0;
    for (auto _ : state) {
        benchmark::DoNotOptimize(store.GetAutoreplaceString(sourceOf(i++ % kEntries), true));
    }
    store.FlushCounts();
}
BENCHMARK(BM_LookupHitCounted)->Arg(0)->Arg(20)->Iterations(3000)->Unit(benchmark::kMicrosecond);

// The way counts were written before the writer thread, for the comparison in one run: the
// lookup and the count's update committed at once on the window's connection (the rollback
// journal, as the file is stored).
void BM_CountWrittenAtOnce(benchmark::State& state) {
    std::unique_ptr<SlowSyncVfs> slow;
    if (state.range(0) > 0) {
        slow = std::make_unique<SlowSyncVfs>(std::chrono::milliseconds(state.range(0)));
    }
    SqliteConnection db;
    db.Open(largeStore().dir.filePath("before.qad"));
    int i = 0;
    for (auto _ : state) {
        const QString source = sourceOf(i++ % kEntries);
        qint64 count = -1;
        db.Exec("select usage_count from AutoReplace where source=?", {source},
                [&](const SqliteRow& row) { count = row.Int64(0); });
        db.Exec("update AutoReplace set last_used=?, usage_count=? where source=?",
                {qint64(20260101), count + 1, source});
    }
}
BENCHMARK(BM_CountWrittenAtOnce)->Arg(0)->Arg(20)->Iterations(100)->Unit(benchmark::kMicrosecond);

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
