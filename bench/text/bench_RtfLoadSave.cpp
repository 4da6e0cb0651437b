// Load and save of a transcription of about 300 pages (1 MB of RTF): reading into a
// QTextDocument, writing it, and the whole safe save to disk with a backup.
#include "RtfReader.h"
#include "RtfWriter.h"
#include "TextFileSaver.h"

#include <QGuiApplication>
#include <QTemporaryDir>
#include <QTextCursor>
#include <QTextDocument>

#include <benchmark/benchmark.h>

namespace {

// A page: a heading, then lines of transcription with some bold, italic and underlined
// words, a tabbed line, and the odd non-Latin name, as transcriptions of old records have.
void buildTranscription(QTextDocument* doc, int pages) {
    QTextCursor c(doc);
    QTextCharFormat plain;
    plain.setFontFamilies({QStringLiteral("Times New Roman")});
    plain.setFontPointSize(12);
    QTextCharFormat bold = plain;
    bold.setFontWeight(QFont::Bold);
    QTextCharFormat italic = plain;
    italic.setFontItalic(true);
    QTextCharFormat under = plain;
    under.setFontUnderline(true);
    QTextBlockFormat heading;
    heading.setHeadingLevel(2);
    QTextBlockFormat body;
    body.setTextIndent(20);
    body.setBottomMargin(4);
    for (int page = 1; page <= pages; ++page) {
        c.insertBlock(heading);
        c.insertText(QStringLiteral("Folio %1 recto").arg(page), bold);
        for (int line = 0; line < 13; ++line) {
            c.insertBlock(body);
            c.insertText(QStringLiteral("Item the said "), plain);
            c.insertText(QStringLiteral("Johan Smyth"), bold);
            c.insertText(QStringLiteral(" of the parish of "), plain);
            c.insertText(QStringLiteral("Saint Marie"), italic);
            c.insertText(QStringLiteral(" sold to Ἀνδρέας one acre\tfor xij d."), plain);
            if (line % 9 == 0)
                c.insertText(QStringLiteral(" [margin: paid]"), under);
        }
    }
}

QByteArray& transcription() {
    static QByteArray rtf = [] {
        QTextDocument doc;
        buildTranscription(&doc, 300);
        return RtfWriter::Write(&doc);
    }();
    return rtf;
}

void BM_RtfLoad(benchmark::State& state) {
    const QByteArray& rtf = transcription();
    for (auto _ : state) {
        QTextDocument doc;
        const RtfReadResult r = RtfReader::Read(rtf, &doc);
        benchmark::DoNotOptimize(r.Ok);
    }
    state.SetBytesProcessed(state.iterations() * rtf.size());
    state.counters["rtf_bytes"] = static_cast<double>(rtf.size());
}
BENCHMARK(BM_RtfLoad)->Unit(benchmark::kMillisecond);

void BM_RtfWrite(benchmark::State& state) {
    QTextDocument doc;
    RtfReader::Read(transcription(), &doc);
    for (auto _ : state) {
        const QByteArray out = RtfWriter::Write(&doc);
        benchmark::DoNotOptimize(out.size());
    }
    state.SetBytesProcessed(state.iterations() * transcription().size());
}
BENCHMARK(BM_RtfWrite)->Unit(benchmark::kMillisecond);

// Writing plus the safe save: temporary file, fsync, hard-link backup, rename.
void BM_SafeSaveWithBackup(benchmark::State& state) {
    QTextDocument doc;
    RtfReader::Read(transcription(), &doc);
    QTemporaryDir dir;
    const QString name = dir.filePath(QStringLiteral("transcription.rtf"));
    for (auto _ : state) {
        const TextSaveResult r = TextFileSaver::Save(name, RtfWriter::Write(&doc), true, nullptr);
        benchmark::DoNotOptimize(r.Result);
    }
}
BENCHMARK(BM_SafeSaveWithBackup)->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char** argv) {
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
