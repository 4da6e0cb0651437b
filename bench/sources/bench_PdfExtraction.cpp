// Extraction of a 50-page PDF at 150 dpi: the converter on its worker thread against the
// interpreter's own command line on the same file, in the same run. Both report the time
// to the first finished page (first_page_ms), when a user could start typing.
#include "GhostscriptLibrary.h"
#include "PdfFixture.h"
#include "PdfPageNames.h"
#include "TGhostScript.h"

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QProcess>
#include <QTemporaryDir>

#include <benchmark/benchmark.h>

namespace {

constexpr int pageCount = 50;
constexpr int resolution = 150;

// Both benchmarks share this one PDF in a temporary directory that is deleted with the object. The
// order of members matters: pdf is built from dir, so dir has to be declared first.
struct Sample {
    QTemporaryDir dir;
    QString pdf;
    bool ok = false;

    Sample() : pdf(dir.filePath(QStringLiteral("sample.pdf"))) {
        // A4 pages.
        ok = PdfFixture::WritePdf(pdf, pageCount, nullptr, 595, 842);
    }
    // Matches only *.jpg, so sample.pdf survives in the same directory and each round starts
    // without the previous round's images.
    void removePages() const {
        for (const QString& name :
             QDir(dir.path()).entryList({QStringLiteral("*.jpg")}, QDir::Files)) {
            QFile::remove(dir.filePath(name));
        }
    }
};

// Built on the first call, which both benchmarks make in their ok check ahead of the loop, so
// writing the PDF is never timed.
Sample& sample() {
    static Sample s;
    return s;
}

void BM_ConverterExtraction(benchmark::State& state) {
    GhostscriptLibrary library;
    // Loading happens once, outside the loop, so no round's time includes it.
    if (!sample().ok || !library.Load()) {
        state.SkipWithError("no Ghostscript or no sample PDF");
        return;
    }
    double firstPageMs = 0;
    for (auto _ : state) {
        state.PauseTiming();
        sample().removePages();
        auto created = TGhostScript::Create(library);
        TGhostScript& gs = *created.Converter;
        gs.SetResolution(resolution);
        QEventLoop loop;
        QElapsedTimer clock;
        // With loop as the context object, a signal from the worker thread is queued and the
        // lambda runs on this thread inside exec(). firstPageMs therefore needs no lock, and the
        // measured time includes that delivery.
        QObject::connect(&gs, &TGhostScript::OnPageFinished, &loop, [&](int page) {
            if (page == 1) {
                firstPageMs += clock.nsecsElapsed() / 1e6;
            }
        });
        QObject::connect(&gs, &TGhostScript::OnConversionDone, &loop, &QEventLoop::quit);
        state.ResumeTiming();
        clock.start();
        gs.gsConvertToImages(PdfOutputMask(sample().pdf), sample().pdf);
        loop.exec();
    }
    // firstPageMs is a sum over the rounds and kAvgIterations divides it by their number: five
    // rounds of 400 ms add up to 2000 and are reported as 400.
    state.counters["first_page_ms"] =
        benchmark::Counter(firstPageMs, benchmark::Counter::kAvgIterations);
}

void BM_CommandLineExtraction(benchmark::State& state) {
    if (!sample().ok) {
        state.SkipWithError("no sample PDF");
        return;
    }
    double firstPageMs = 0;
    for (auto _ : state) {
        state.PauseTiming();
        sample().removePages();
        QProcess gs;
        QEventLoop loop;
        QElapsedTimer clock;
        bool firstSeen = false;
        QByteArray pending;
        // The same messages as the converter reads: "Page 2" means page 1 is complete.
        QObject::connect(&gs, &QProcess::readyReadStandardOutput, &loop, [&] {
            // Output arrives in arbitrary chunks, so it is accumulated: "\nPa" followed by "ge 2"
            // is still found.
            pending += gs.readAllStandardOutput();
            if (!firstSeen && pending.contains("\nPage 2")) {
                firstSeen = true;
                firstPageMs += clock.nsecsElapsed() / 1e6;
            }
        });
        QObject::connect(&gs, &QProcess::finished, &loop, &QEventLoop::quit);
        // -dNOPAUSE keeps the interpreter from waiting for a key after each page, and -dBATCH
        // makes it exit at the end, which raises finished and ends the loop.
        const QStringList arguments{
            QStringLiteral("-dSAFER"),
            QStringLiteral("-dBATCH"),
            QStringLiteral("-dNOPAUSE"),
            QStringLiteral("-sDEVICE=jpeg"),
            QStringLiteral("-dJPEGQ=80"),
            QStringLiteral("-sOutputFile=") + PdfOutputMask(sample().pdf),
            QStringLiteral("-r%1").arg(resolution),
            QStringLiteral("-dFirstPage=1"),
            sample().pdf,
        };
        state.ResumeTiming();
        // Started before the process, so launching it counts towards the first page.
        clock.start();
        gs.start(QStringLiteral("gs"), arguments);
        loop.exec();
    }
    state.counters["first_page_ms"] =
        benchmark::Counter(firstPageMs, benchmark::Counter::kAvgIterations);
}

}  // namespace

// Real time is used because the conversion runs outside the benchmark's thread, whose CPU time
// would miss most of it.
BENCHMARK(BM_ConverterExtraction)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(5);
BENCHMARK(BM_CommandLineExtraction)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(5);

int main(int argc, char** argv) {
    // Has to exist before the benchmarks run, as their event loops and QProcess depend on it.
    QCoreApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
