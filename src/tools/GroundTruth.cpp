// Known text lines of a page; see the header.
#include "GroundTruth.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSaveFile>
#include <QTextStream>
#include <QXmlStreamReader>
#include <algorithm>

double TGroundTruthLine::ShiftAt(double x) const {
    if (x1 <= x0)
        return 0;
    return rise * std::clamp((x - x0) / (x1 - x0), 0.0, 1.0);
}

std::optional<std::vector<TGroundTruthLine>> ReadGroundTruth(const QString& file, QString* error) {
    QFile f(file);
    if (!f.open(QIODevice::ReadOnly | QIODevice::Text)) {
        if (error)
            *error = file + QStringLiteral(": ") + f.errorString();
        return std::nullopt;
    }
    std::vector<TGroundTruthLine> lines;
    QTextStream in(&f);
    int number = 0;
    while (!in.atEnd()) {
        const QString row = in.readLine().trimmed();
        ++number;
        if (row.isEmpty() || row.startsWith(QLatin1Char('#')))
            continue;
        const QStringList parts = row.split(QLatin1Char(' '), Qt::SkipEmptyParts);
        double v[5] = {0, 0, 0, 0, 0};
        bool ok = parts.size() == 4 || parts.size() == 5;
        for (int i = 0; ok && i < parts.size(); ++i)
            v[i] = parts.at(i).toDouble(&ok);
        if (!ok || v[2] < v[0] || v[3] < v[1]) {
            if (error)
                *error = QStringLiteral(
                             "%1:%2: expected \"x0 y0 x1 y1 [rise]\" with x0 <= x1 "
                             "and y0 <= y1")
                             .arg(file)
                             .arg(number);
            return std::nullopt;
        }
        lines.push_back({v[0], v[1], v[2], v[3], v[4]});
    }
    return lines;
}

bool WriteGroundTruth(const QString& file, const std::vector<TGroundTruthLine>& lines) {
    QSaveFile f(file);
    if (!f.open(QIODevice::WriteOnly | QIODevice::Text))
        return false;
    QTextStream out(&f);
    out << "# x0 y0 x1 y1 rise\n";
    for (const TGroundTruthLine& l : lines) {
        out << qRound(l.x0) << ' ' << qRound(l.y0) << ' ' << qRound(l.x1) << ' ' << qRound(l.y1);
        if (qRound(l.rise) != 0)
            out << ' ' << qRound(l.rise);
        out << '\n';
    }
    out.flush();
    return f.commit();
}

QString GroundTruthFileFor(const QString& page) {
    const QString beside = page + QStringLiteral(".lines");
    if (QFileInfo::exists(beside))
        return beside;
    const QFileInfo info(page);
    const QString replaced =
        info.dir().filePath(info.completeBaseName() + QStringLiteral(".lines"));
    return QFileInfo::exists(replaced) ? replaced : QString();
}

namespace {

// Pieces side by side share a row when they overlap by a third of the smaller height.
constexpr double kSideBySide = 1.0 / 3;

// How much two pieces overlap vertically, as a share of the smaller one's height.
double overlapShare(const TGroundTruthLine& a, const TGroundTruthLine& b) {
    const double x = (std::max(a.x0, b.x0) + std::min(a.x1, b.x1)) / 2;
    const double overlap =
        std::min(a.BottomAt(x), b.BottomAt(x)) - std::max(a.TopAt(x), b.TopAt(x));
    return overlap / std::max(1.0, std::min(a.y1 - a.y0, b.y1 - b.y0));
}

TGroundTruthLine joined(const TGroundTruthLine& a, const TGroundTruthLine& b) {
    TGroundTruthLine j;
    j.x0 = std::min(a.x0, b.x0);
    j.x1 = std::max(a.x1, b.x1);
    j.y0 = std::min(a.TopAt(j.x0), b.TopAt(j.x0));
    j.y1 = std::max(a.BottomAt(j.x0), b.BottomAt(j.x0));
    j.rise = std::max(a.TopAt(j.x1), b.TopAt(j.x1)) - std::max(a.TopAt(j.x0), b.TopAt(j.x0));
    if (a.rise == 0 && b.rise == 0)
        j.rise = 0;
    return j;
}

bool sideBySide(const TGroundTruthLine& a, const TGroundTruthLine& b) {
    return std::min(a.x1, b.x1) <= std::max(a.x0, b.x0);
}

double height(const TGroundTruthLine& l) {
    return l.y1 - l.y0;
}

// The vertical distance between two pieces at the middle of their common extent (or between
// their nearest ends), negative when they overlap.
double gapBetween(const TGroundTruthLine& a, const TGroundTruthLine& b) {
    const double x = (std::max(a.x0, b.x0) + std::min(a.x1, b.x1)) / 2;
    return std::max(a.TopAt(x), b.TopAt(x)) - std::min(a.BottomAt(x), b.BottomAt(x));
}

// Pieces grouped into columns (pieces whose horizontal extents overlap), left to right.
std::vector<TGroundTruthColumn> piecesByColumn(std::vector<TGroundTruthLine> lines) {
    std::sort(lines.begin(), lines.end(),
              [](const TGroundTruthLine& a, const TGroundTruthLine& b) { return a.x0 < b.x0; });
    std::vector<TGroundTruthColumn> columns;
    for (const TGroundTruthLine& l : lines) {
        if (columns.empty() || l.x0 > columns.back().right)
            columns.push_back({l.x0, l.x1, {}});
        columns.back().right = std::max(columns.back().right, l.x1);
        columns.back().lines.push_back(l);
    }
    return columns;
}

// Rows being built from the pieces of one column: each row a set of pieces.
class Rows {
public:
    explicit Rows(const std::vector<TGroundTruthLine>& pieces)
        : m_pieces(pieces), m_rowOf(pieces.size()), m_members(pieces.size()) {
        for (size_t i = 0; i < pieces.size(); ++i) {
            m_rowOf[i] = i;
            m_members[i] = {i};
        }
    }
    size_t Row(size_t piece) const { return m_rowOf[piece]; }
    size_t Size(size_t piece) const { return m_members[m_rowOf[piece]].size(); }
    // Joins the rows of pieces a and b; with `mustOverlap`, only when every piece of one
    // overlaps every piece of the other, so a piece between two rows never chains them.
    void Join(size_t a, size_t b, bool mustOverlap) {
        const size_t ra = m_rowOf[a], rb = m_rowOf[b];
        if (ra == rb)
            return;
        if (mustOverlap)
            for (size_t i : m_members[ra])
                for (size_t j : m_members[rb])
                    if (overlapShare(m_pieces[i], m_pieces[j]) <= 0)
                        return;
        for (size_t j : m_members[rb]) {
            m_rowOf[j] = ra;
            m_members[ra].push_back(j);
        }
        m_members[rb].clear();
    }
    // The rows' boxes, top to bottom at page column x.
    std::vector<TGroundTruthLine> Boxes(double x) const {
        std::vector<TGroundTruthLine> rows;
        for (const std::vector<size_t>& row : m_members) {
            if (row.empty())
                continue;
            TGroundTruthLine r = m_pieces[row.front()];
            for (size_t k = 1; k < row.size(); ++k)
                r = joined(r, m_pieces[row[k]]);
            rows.push_back(r);
        }
        std::sort(rows.begin(), rows.end(),
                  [x](const TGroundTruthLine& a, const TGroundTruthLine& b) {
                      return a.MiddleAt(x) < b.MiddleAt(x);
                  });
        return rows;
    }

private:
    const std::vector<TGroundTruthLine>& m_pieces;
    std::vector<size_t> m_rowOf;
    std::vector<std::vector<size_t>> m_members;
};

// The rows of one column, top to bottom: pieces side by side that overlap by more than a
// third of the smaller height (the cells of a table row, a label and its text, an equation
// number beside its formula), the best overlaps first.
std::vector<TGroundTruthLine> rowsOf(const std::vector<TGroundTruthLine>& pieces, double x) {
    const size_t n = pieces.size();
    Rows rows(pieces);
    struct Pair {
        double share;
        size_t a, b;
    };
    std::vector<Pair> pairs;
    for (size_t i = 0; i < n; ++i)
        for (size_t j = i + 1; j < n; ++j)
            if (sideBySide(pieces[i], pieces[j])) {
                const double share = overlapShare(pieces[i], pieces[j]);
                if (share > kSideBySide)
                    pairs.push_back({share, i, j});
            }
    std::sort(pairs.begin(), pairs.end(),
              [](const Pair& p, const Pair& q) { return p.share > q.share; });
    for (const Pair& p : pairs)
        rows.Join(p.a, p.b, true);
    return rows.Boxes(x);
}

// The rows of one column of a printed page, where the pieces are a text extractor's: after
// the rows above, a piece that is part of a formula on a neighbouring row joins it: a
// single big glyph (an operator, a root, a brace: no wider than twice its height) whose
// box reaches into the row, or a piece in smaller type (a limit or an index under or over
// an operator) narrower than half the row and within half a line of it. It joins the row
// it is nearest. Type size is told by the box height: the extractor's boxes are the fonts'.
std::vector<TGroundTruthLine> printedRowsOf(const std::vector<TGroundTruthLine>& pieces, double x) {
    const std::vector<TGroundTruthLine> rowPieces = rowsOf(pieces, x);
    const size_t n = rowPieces.size();
    std::vector<double> heights;
    for (const TGroundTruthLine& p : rowPieces)
        heights.push_back(height(p));
    std::sort(heights.begin(), heights.end());
    const double usual = heights.empty() ? 0 : heights[heights.size() / 2];
    Rows rows(rowPieces);
    for (size_t i = 0; i < n; ++i) {
        if (rows.Size(i) != 1)
            continue;
        const TGroundTruthLine& p = rowPieces[i];
        const bool glyph = p.x1 - p.x0 <= 2 * height(p);
        const bool small = height(p) <= 0.85 * usual;
        if (!glyph && !small)
            continue;
        size_t best = n;
        double bestGap = 0;
        for (size_t j = 0; j < n; ++j) {
            if (rows.Row(j) == rows.Row(i) || height(rowPieces[j]) <= 0.85 * usual)
                continue;
            const TGroundTruthLine& q = rowPieces[j];
            const double gap = gapBetween(p, q);
            const bool reaches =
                glyph ? gap < 0
                      : gap <= 0.5 * usual && !sideBySide(p, q) && 2 * (p.x1 - p.x0) <= q.x1 - q.x0;
            if (reaches && (best == n || gap < bestGap)) {
                best = j;
                bestGap = gap;
            }
        }
        if (best < n)
            rows.Join(best, i, false);
    }
    return rows.Boxes(x);
}

}  // namespace

std::vector<TGroundTruthColumn> TruthColumns(const std::vector<TGroundTruthLine>& lines) {
    std::vector<TGroundTruthColumn> columns = piecesByColumn(lines);
    for (TGroundTruthColumn& c : columns)
        c.lines = rowsOf(c.lines, c.CentreX());
    return columns;
}

std::optional<std::vector<TGroundTruthLine>> LinesFromPdfText(const QByteArray& xhtml, double dpi,
                                                              QString* error) {
    QXmlStreamReader xml(xhtml);
    std::vector<TGroundTruthLine> pieces;
    const double scale = dpi / 72.0;
    bool inPage = false, pageSeen = false;
    while (!xml.atEnd()) {
        const QXmlStreamReader::TokenType token = xml.readNext();
        if (token == QXmlStreamReader::StartElement) {
            if (xml.name() == QLatin1String("page")) {
                if (pageSeen)
                    break;  // the first page only
                inPage = pageSeen = true;
            } else if (inPage && xml.name() == QLatin1String("line")) {
                const QXmlStreamAttributes a = xml.attributes();
                bool ok[4] = {false, false, false, false};
                const double x0 = a.value(QLatin1String("xMin")).toDouble(&ok[0]) * scale;
                const double y0 = a.value(QLatin1String("yMin")).toDouble(&ok[1]) * scale;
                const double x1 = a.value(QLatin1String("xMax")).toDouble(&ok[2]) * scale;
                const double y1 = a.value(QLatin1String("yMax")).toDouble(&ok[3]) * scale;
                if (!(ok[0] && ok[1] && ok[2] && ok[3]) || x1 < x0 || y1 < y0) {
                    if (error)
                        *error = QStringLiteral("line %1: a text line without a sound box")
                                     .arg(xml.lineNumber());
                    return std::nullopt;
                }
                pieces.push_back({x0, y0, x1, y1, 0});
            }
        } else if (token == QXmlStreamReader::EndElement && xml.name() == QLatin1String("page")) {
            inPage = false;
        }
    }
    if (xml.hasError()) {
        if (error)
            *error = QStringLiteral("line %1: %2").arg(xml.lineNumber()).arg(xml.errorString());
        return std::nullopt;
    }
    if (!pageSeen) {
        if (error)
            *error = QStringLiteral("no page in it");
        return std::nullopt;
    }
    std::vector<TGroundTruthLine> lines;
    for (const TGroundTruthColumn& c : piecesByColumn(pieces)) {
        const std::vector<TGroundTruthLine> rows = printedRowsOf(c.lines, c.CentreX());
        lines.insert(lines.end(), rows.begin(), rows.end());
    }
    return lines;
}
