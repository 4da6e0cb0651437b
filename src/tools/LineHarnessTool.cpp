// The line-tracking harness commands; see the header.
#include "LineHarnessTool.h"

#include <QCommandLineParser>
#include <QDir>
#include <QElapsedTimer>
#include <QImageWriter>
#include <algorithm>
#include <optional>

#include "GroundTruth.h"
#include "LineMap.h"
#include "QuillanImageTool.h"
#include "TextPageGenerator.h"
#include "TrackingReplay.h"

namespace {

struct Parsed {
    QStringList pages;
    TLineMethod method = TLineMethod::StripProfile;
    TReplayOptions replay;
    bool verbose = false;
};

QString percent(int part, int whole) {
    return whole > 0 ? QString::number(100.0 * part / whole, 'f', 1) + QStringLiteral(" %")
                     : QStringLiteral("-");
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
    if (replayOptions)
        parser.addOptions({viewport, zoom, verbose});
    parser.addPositionalArgument(QStringLiteral("pages"), QString());
    Parsed p;
    bool ok = parser.parse(QStringList{QStringLiteral("quillan-image")} + arguments) &&
              !parser.positionalArguments().isEmpty();
    const QString name = parser.value(method);
    if (name == QLatin1String("column"))
        p.method = TLineMethod::ColumnProfile;
    else if (name != QLatin1String("strip"))
        ok = false;
    if (ok && replayOptions) {
        const QStringList size = parser.value(viewport).split(QLatin1Char('x'));
        bool w = false, h = false, z = false;
        p.replay.viewport = QSize(size.value(0).toInt(&w), size.value(1).toInt(&h));
        p.replay.zoom = parser.value(zoom).toInt(&z);
        ok = w && h && z && size.size() == 2 && p.replay.viewport.width() >= 100 &&
             p.replay.viewport.height() >= 100 && p.replay.viewport.width() <= 10000 &&
             p.replay.viewport.height() <= 10000 && p.replay.zoom >= 0 && p.replay.zoom <= 1000;
    }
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

std::optional<Mapped> mapPage(const QString& file, TLineMethod method, QTextStream& err) {
    TLoadedPage page = TQuillanImageTool::Load(file, 0, true);
    if (!page.result) {
        err << TQuillanImageTool::FailureText(file, page.result) << '\n';
        return std::nullopt;
    }
    Mapped m;
    m.image = std::move(page.image);
    QElapsedTimer timer;
    timer.start();
    m.map = FindTextLines(m.image, method);
    m.ms = timer.nsecsElapsed() / 1e6;
    return m;
}

}  // namespace

QString TLineHarnessTool::Usage() {
    return tr(
        "  quillan-image lines PAGE... [--method strip|column]\n"
        "  quillan-image track PAGE... [--method strip|column] [--viewport WxH] [--zoom P]\n"
        "                [--verbose]\n"
        "  quillan-image generate DIR [--count N] [--seed S]\n"
        "Pages to track have their known lines beside them in PAGE.lines or NAME.lines.\n");
}

int TLineHarnessTool::Lines(const QStringList& arguments, QTextStream& out, QTextStream& err) {
    const std::optional<Parsed> p = parse(arguments, false, err);
    if (!p)
        return 2;
    int status = 0;
    for (const QString& file : p->pages) {
        const std::optional<Mapped> m = mapPage(file, p->method, err);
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
    int status = 0, pages = 0;
    TReplayResult all;
    double totalMs = 0, maxMs = 0;
    for (const QString& file : p->pages) {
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
        const std::optional<Mapped> m = mapPage(file, p->method, err);
        if (!m) {
            status = 1;
            continue;
        }
        TReplayOptions options = p->replay;
        if (p->verbose)
            options.step = [&out](int enter, double wanted, double fixedAt, double trackedAt) {
                out << "  Enter " << enter << ": line middle " << QString::number(wanted, 'f', 1)
                    << ", band on " << QString::number(fixedAt, 'f', 1) << " (fixed step), "
                    << QString::number(trackedAt, 'f', 1) << " (tracking)\n";
            };
        const TReplayResult r = ReplayTranscriber(m->image.size(), *truth, m->map, options);
        out << file << ": " << r.lines << " lines, " << r.enters << " Enters, fixed step "
            << percent(r.fixedHits, r.enters) << ", tracking " << percent(r.trackedHits, r.enters)
            << ", line map " << QString::number(m->ms, 'f', 1) << " ms\n";
        all += r;
        ++pages;
        totalMs += m->ms;
        maxMs = std::max(maxMs, m->ms);
    }
    out << "all: " << pages << " pages, " << all.lines << " lines, " << all.enters
        << " Enters, fixed step " << percent(all.fixedHits, all.enters) << ", tracking "
        << percent(all.trackedHits, all.enters) << ", line map "
        << QString::number(pages ? totalMs / pages : 0, 'f', 1) << " ms a page (at most "
        << QString::number(maxMs, 'f', 1) << " ms)\n";
    out.flush();
    return status;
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
    if (!countOk || !seedOk || n < 1 || n > 1000 || parser.positionalArguments().size() != 1) {
        if (!parser.errorText().isEmpty())
            err << parser.errorText() << '\n';
        err << TQuillanImageTool::Usage();
        return 2;
    }
    const QDir dir(parser.positionalArguments().first());
    if (!dir.mkpath(QStringLiteral("."))) {
        err << tr("%1: cannot create the folder").arg(dir.path()) << '\n';
        return 1;
    }
    for (const TNamedPageSpec& named : HarnessPageSet(n, s)) {
        const TGeneratedPage page = GenerateTextPage(named.spec);
        const QString image = dir.filePath(named.name + QStringLiteral(".png"));
        QImageWriter writer(image, "png");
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
