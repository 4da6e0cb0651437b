// The line-tracking harness commands; see the header.
#include "LineHarnessTool.h"

#include <QCommandLineParser>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QImageWriter>
#include <algorithm>
#include <optional>

#include "GroundTruth.h"
#include "LineMap.h"
#include "QuillanImageTool.h"
#include "TesseractLayout.h"
#include "TextPageGenerator.h"
#include "TrackingReplay.h"

namespace {

// Runs four console commands around the line finder: one prints the line map of each page, one
// replays a transcriber's Enters over the map and scores it against known lines, one turns a PDF
// text layer into known lines, and one writes generated pages with theirs. The first two share
// their front half: parse turns the arguments into a Parsed, then mapPage loads and maps each
// page. They go on to the next page after a failure, while the other two stop at the first. The
// exit code is 2 for wrong usage, 1 when a file failed and 0 otherwise.
struct Parsed {
    QStringList pages;
    TLineMethod method = TLineMethod::StripProfile;
    bool tesseract = false;  // Tesseract's layout analysis instead of the line map
    TReplayOptions replay;
    bool verbose = false;
};

// A whole of zero gives "-" instead of a division by zero, so a page without Enters still prints.
// 3 of 8 gives "37.5 %"; the factor 100.0 comes first to keep the division out of integers.
QString percent(int part, int whole) {
    return whole > 0 ? QString::number(100.0 * part / whole, 'f', 1) + QStringLiteral(" %")
                     : QStringLiteral("-");
}

QString number(double v) {
    return QString::number(v, 'f', 1);
}

// The replay's figures: without corrections, then each Enter from the right line.
QString figures(const TReplayResult& r) {
    // The values carry percent signs themselves. Passing them in pairs lets each call fill its
    // places in one pass, and the number of Enters is the base of all four shares.
    return QStringLiteral(
               "fixed step %1, tracking %2; from the right line: fixed step %3, "
               "tracking %4")
        .arg(percent(r.fixedHits, r.enters), percent(r.trackedHits, r.enters),
             percent(r.fixedStepHits, r.enters), percent(r.trackedStepHits, r.enters));
}

// The counts are not all of one kind: missed and split hold known lines, while merged and spurious
// hold indexes of lines in the map.
QString comparisonSummary(const TLineComparison& c) {
    return QStringLiteral("%1 of %2 lines found (missed %3, split %4, merged %5, spurious %6)")
        .arg(c.found)
        .arg(c.rows)
        .arg(c.missed.size())
        .arg(c.split.size())
        .arg(c.merged.size())
        .arg(c.spurious.size());
}

// The comparison must have been made with this same map, because its merged and spurious indexes
// are looked up here without a range check.
void printComparison(const TLineComparison& c, const TLineMap& map, QTextStream& out) {
    auto row = [&out](const char* what, const TGroundTruthLine& l) {
        out << "  " << what << ": x " << number(l.x0) << ".." << number(l.x1) << ", y "
            << number(l.y0) << ".." << number(l.y1) << '\n';
    };
    auto mapped = [&out, &map](const char* what, int i) {
        const TTextLine& l = map.lines[size_t(i)];
        out << "  " << what << ": x " << l.left << ".." << l.right << ", y " << number(l.top)
            << ".." << number(l.bottom) << ", middle " << number(l.middle) << '\n';
    };
    for (const TGroundTruthLine& l : c.missed)
        row("missed", l);
    for (const TGroundTruthLine& l : c.split)
        row("split", l);
    for (int i : c.merged)
        mapped("merged", i);
    for (int i : c.spurious)
        mapped("spurious", i);
}

// The options shared by "lines" and "track"; nothing on wrong usage (said on `err`).
std::optional<Parsed> parse(const QStringList& arguments, bool replayOptions, QTextStream& err) {
    QCommandLineParser parser;
    const QCommandLineOption method(QStringLiteral("method"), QString(), QStringLiteral("NAME"),
                                    QStringLiteral("strip"));
    const QCommandLineOption viewport(QStringLiteral("viewport"), QString(), QStringLiteral("WxH"),
                                      QStringLiteral("1000x700"));
    const QCommandLineOption zoom(QStringLiteral("zoom"), QString(), QStringLiteral("P"),
                                  QStringLiteral("0"));
    const QCommandLineOption verbose(QStringLiteral("verbose"));
    parser.addOption(method);
    // Only "track" registers these three, so "lines" given --zoom fails in the parser as an
    // unknown option. Their values may therefore be asked for only when replayOptions is set.
    if (replayOptions)
        parser.addOptions({viewport, zoom, verbose});
    parser.addPositionalArgument(QStringLiteral("pages"), QString());
    Parsed p;
    // The parser takes the first entry for the program's name and drops it; without the added name
    // the first argument would be lost. parse() reports an error through its result, where
    // process() would end the program.
    bool ok = parser.parse(QStringList{QStringLiteral("quillan-image")} + arguments) &&
              !parser.positionalArguments().isEmpty();
    // "strip" needs no branch of its own, as Parsed starts with that method. Asking for
    // "tesseract" where its layout analysis is not available falls through to the last branch and
    // counts as wrong usage, rather than quietly measuring another method.
    const QString name = parser.value(method);
    if (name == QLatin1String("column"))
        p.method = TLineMethod::ColumnProfile;
    else if (name == QLatin1String("tesseract") && TesseractLayoutAvailable())
        p.tesseract = true;
    else if (name != QLatin1String("strip"))
        ok = false;
    if (ok && replayOptions) {
        // value() gives an empty string for a part that is not there, so "1000" fails in toInt
        // instead of reading past the list. The size check below refuses a third part, as in
        // "1000x700x2".
        const QStringList size = parser.value(viewport).split(QLatin1Char('x'));
        bool w = false, h = false, z = false;
        p.replay.viewport = QSize(size.value(0).toInt(&w), size.value(1).toInt(&h));
        p.replay.zoom = parser.value(zoom).toInt(&z);
        ok = w && h && z && size.size() == 2 && p.replay.viewport.width() >= 100 &&
             p.replay.viewport.height() >= 100 && p.replay.viewport.width() <= 10000 &&
             p.replay.viewport.height() <= 10000 && p.replay.zoom >= 0 && p.replay.zoom <= 1000;
    }
    // The parser has an error text only for its own failures. A bad method, viewport or zoom, or
    // no page at all, prints just the usage.
    if (!ok) {
        if (!parser.errorText().isEmpty())
            err << parser.errorText() << '\n';
        err << TQuillanImageTool::Usage();
        return std::nullopt;
    }
    p.pages = parser.positionalArguments();
    p.verbose = replayOptions && parser.isSet(verbose);
    return p;
}

struct Mapped {
    QImage image;
    TLineMap map;
    double ms = 0;
};

// On failure the reason is already written to err, so callers only have to note the status and go
// on.
std::optional<Mapped> mapPage(const QString& file, const Parsed& how, QTextStream& err) {
    TLoadedPage page = TQuillanImageTool::Load(file, 0, true);
    if (!page.result) {
        err << TQuillanImageTool::FailureText(file, page.result) << '\n';
        return std::nullopt;
    }
    Mapped m;
    m.image = std::move(page.image);
    // Started after loading, so the time covers finding the lines and not reading the file.
    // Nanoseconds keep the fraction: 2,500,000 ns becomes 2.5 ms.
    QElapsedTimer timer;
    timer.start();
    m.map = how.tesseract ? FindTextLinesByTesseract(m.image) : FindTextLines(m.image, how.method);
    m.ms = timer.nsecsElapsed() / 1e6;
    return m;
}

}  // namespace

QString TLineHarnessTool::Usage() {
    return tr(
        "  quillan-image lines PAGE... [--method strip|column|tesseract]\n"
        "  quillan-image track PAGE... [--method strip|column|tesseract] [--viewport WxH] [--zoom "
        "P]\n"
        "                [--verbose]\n"
        "  quillan-image generate DIR [--count N] [--seed S]\n"
        "  quillan-image truth BBOX.html DPI\n"
        "Pages to track have their known lines beside them in PAGE.lines or NAME.lines;\n"
        "truth prints them for a page rendered at DPI from pdftotext -bbox-layout's output.\n");
}

int TLineHarnessTool::Lines(const QStringList& arguments, QTextStream& out, QTextStream& err) {
    const std::optional<Parsed> p = parse(arguments, false, err);
    if (!p)
        return 2;
    // Once set to 1 it stays so, and a later good page does not hide an earlier failure from the
    // caller.
    int status = 0;
    for (const QString& file : p->pages) {
        const std::optional<Mapped> m = mapPage(file, *p, err);
        if (!m) {
            status = 1;
            continue;
        }
        out << file << ": " << m->map.pageSize.width() << 'x' << m->map.pageSize.height() << ", "
            << m->map.columns.size() << " columns, " << m->map.lines.size() << " lines, "
            << QString::number(m->ms, 'f', 1) << " ms\n";
        for (size_t c = 0; c < m->map.columns.size(); ++c) {
            const TLineColumn& column = m->map.columns[c];
            out << "  column " << c + 1 << ": x " << column.left << ".." << column.right
                << ", pitch " << QString::number(column.pitch, 'f', 1) << '\n';
            if (!column.unreadInk.empty()) {
                out << "    ink on no line: y";
                for (const auto& [y0, y1] : column.unreadInk)
                    out << ' ' << y0 << ".." << y1;
                out << '\n';
            }
            // A column holds indexes into the map's common list of lines, not the lines
            // themselves.
            for (int i : column.lines) {
                const TTextLine& l = m->map.lines[size_t(i)];
                out << "    top " << QString::number(l.top, 'f', 1) << " middle "
                    << QString::number(l.middle, 'f', 1) << " baseline "
                    << QString::number(l.baseline, 'f', 1) << " bottom "
                    << QString::number(l.bottom, 'f', 1) << ", x " << l.left << ".." << l.right
                    << ", slope " << QString::number(l.slope, 'f', 4) << '\n';
            }
        }
    }
    out.flush();
    return status;
}

int TLineHarnessTool::Track(const QStringList& arguments, QTextStream& out, QTextStream& err) {
    const std::optional<Parsed> p = parse(arguments, true, err);
    if (!p)
        return 2;
    int status = 0, pages = 0, allRows = 0, allFound = 0;
    TReplayResult all;
    double totalMs = 0, maxMs = 0;
    for (const QString& file : p->pages) {
        // The known lines are found and read before the page is mapped, so a page that cannot be
        // scored costs no mapping time.
        const QString truthFile = GroundTruthFileFor(file);
        if (truthFile.isEmpty()) {
            err << tr("%1: no known lines beside it (%1.lines)").arg(file) << '\n';
            status = 1;
            continue;
        }
        QString error;
        const auto truth = ReadGroundTruth(truthFile, &error);
        if (!truth) {
            err << error << '\n';
            status = 1;
            continue;
        }
        const std::optional<Mapped> m = mapPage(file, *p, err);
        if (!m) {
            status = 1;
            continue;
        }
        // A copy for each page, since the parsed options are const and the step report is added
        // only here. The report writes to out by reference and goes away with the copy at the end
        // of the turn.
        TReplayOptions options = p->replay;
        if (p->verbose)
            options.step = [&out](const TReplayOptions::TStepReport& r) {
                out << "  Enter " << r.enter << ": line middle " << number(r.wanted) << ", band on "
                    << number(r.fixedAt) << " (fixed step), " << number(r.trackedAt)
                    << " (tracking); from the right line " << number(r.fixedStepAt)
                    << " (fixed step), " << number(r.trackedStepAt) << " (tracking)\n";
            };
        // The replay needs only the size of the image; where the lines lie comes from the known
        // lines and the map.
        const TReplayResult r = ReplayTranscriber(m->image.size(), *truth, m->map, options);
        const TLineComparison c = CompareLines(*truth, m->map);
        if (p->verbose)
            printComparison(c, m->map, out);
        out << file << ": " << r.lines << " lines, " << r.enters << " Enters, " << figures(r)
            << ", " << comparisonSummary(c) << ", line map " << QString::number(m->ms, 'f', 1)
            << " ms\n";
        // Counts are summed and the shares taken at the end, so long pages weigh more. Pages with
        // 1 of 2 and 9 of 10 lines found give 10 of 12, 83.3 %, not the mean of 70 %.
        all += r;
        allRows += c.rows;
        allFound += c.found;
        // Counts scored pages only, so skipped ones do not lower the mean time. When none was
        // scored, the summary below prints 0.0 ms instead of dividing by zero.
        ++pages;
        totalMs += m->ms;
        maxMs = std::max(maxMs, m->ms);
    }
    out << "all: " << pages << " pages, " << all.lines << " lines, " << all.enters << " Enters, "
        << figures(all) << ", lines found " << percent(allFound, allRows) << ", line map "
        << QString::number(pages ? totalMs / pages : 0, 'f', 1) << " ms a page (at most "
        << QString::number(maxMs, 'f', 1) << " ms)\n";
    out.flush();
    return status;
}

int TLineHarnessTool::Truth(const QStringList& arguments, QTextStream& out, QTextStream& err) {
    bool dpiOk = false;
    // With no second argument value(1) is empty and the conversion fails, so this is sound before
    // the number of arguments is checked.
    const double dpi = arguments.value(1).toDouble(&dpiOk);
    if (arguments.size() != 2 || !dpiOk || dpi < 10 || dpi > 4800) {
        err << TQuillanImageTool::Usage();
        return 2;
    }
    QFile file(arguments.first());
    if (!file.open(QIODevice::ReadOnly)) {
        err << arguments.first() << ": " << file.errorString() << '\n';
        return 1;
    }
    QString error;
    // Points become pixels by dpi / 72: at 300 dpi an edge at 100 points lands at 416.67 and is
    // printed as 417.
    const auto lines = LinesFromPdfText(file.readAll(), dpi, &error);
    if (!lines) {
        err << arguments.first() << ": " << error << '\n';
        return 1;
    }
    // The leading '#' makes this a comment to ReadGroundTruth, so the output can be saved as a
    // `.lines` file as it is.
    out << "# x0 y0 x1 y1 from pdftotext -bbox-layout at " << dpi << " dpi\n";
    // No rise is printed because these lines are built with a rise of 0, which is also what the
    // reader assumes for a row of four values.
    for (const TGroundTruthLine& l : *lines)
        out << qRound(l.x0) << ' ' << qRound(l.y0) << ' ' << qRound(l.x1) << ' ' << qRound(l.y1)
            << '\n';
    out.flush();
    return 0;
}

int TLineHarnessTool::Generate(const QStringList& arguments, QTextStream& out, QTextStream& err) {
    QCommandLineParser parser;
    const QCommandLineOption count(QStringLiteral("count"), QString(), QStringLiteral("N"),
                                   QStringLiteral("12"));
    const QCommandLineOption seed(QStringLiteral("seed"), QString(), QStringLiteral("S"),
                                  QStringLiteral("1"));
    parser.addOptions({count, seed});
    parser.addPositionalArgument(QStringLiteral("dir"), QString());
    bool countOk = false, seedOk = false;
    const int n = parser.parse(QStringList{QStringLiteral("quillan-image")} + arguments)
                      ? parser.value(count).toInt(&countOk)
                      : 0;
    const uint s = parser.value(seed).toUInt(&seedOk);
    // A failed parse leaves countOk false, so this one test covers it along with bad numbers, a
    // count outside 1 to 1000 and anything but exactly one folder.
    if (!countOk || !seedOk || n < 1 || n > 1000 || parser.positionalArguments().size() != 1) {
        if (!parser.errorText().isEmpty())
            err << parser.errorText() << '\n';
        err << TQuillanImageTool::Usage();
        return 2;
    }
    const QDir dir(parser.positionalArguments().first());
    // Making "." creates the folder itself with any missing parents, and succeeds when it is
    // already there.
    if (!dir.mkpath(QStringLiteral("."))) {
        err << tr("%1: cannot create the folder").arg(dir.path()) << '\n';
        return 1;
    }
    // Image and known lines share a base name, which GroundTruthFileFor looks for, so the written
    // pages can be given straight to "track".
    for (const TNamedPageSpec& named : HarnessPageSet(n, s)) {
        const TGeneratedPage page = GenerateTextPage(named.spec);
        const QString image = dir.filePath(named.name + QStringLiteral(".png"));
        QImageWriter writer(image, "png");
        // The known lines are written only after the image succeeded. A failure ends the run, and
        // pages finished before it stay in the folder.
        if (!writer.write(page.image) ||
            !WriteGroundTruth(dir.filePath(named.name + QStringLiteral(".lines")), page.lines)) {
            err << image << ": " << writer.errorString() << '\n';
            return 1;
        }
        out << image << ": " << page.lines.size() << " lines\n";
    }
    out.flush();
    return 0;
}
