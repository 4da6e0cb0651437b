// The known text lines of a page, read from the `.lines` file beside it: one line a row,
// `x0 y0 x1 y1` in page pixels (the line's box), top to bottom, with an optional fifth value,
// the rise: how far the line's box has moved down at x1 against x0 (a tilted page). Rows
// starting with '#' are comments. Boxes side by side that share their height within one
// column (the cells of a table) are one line to a transcriber; `TruthColumns` joins them.
// The known lines of a printed page can be taken from a PDF's text layer
// (`LinesFromPdfText`).
#pragma once

#include <QByteArray>
#include <QString>
#include <optional>
#include <vector>

struct TGroundTruthLine {
    double x0 = 0, y0 = 0, x1 = 0, y1 = 0;
    double rise = 0;

    double ShiftAt(double x) const;
    double TopAt(double x) const { return y0 + ShiftAt(x); }
    double BottomAt(double x) const { return y1 + ShiftAt(x); }
    double MiddleAt(double x) const { return (y0 + y1) / 2 + ShiftAt(x); }
    bool Contains(double x, double y) const { return y >= TopAt(x) && y <= BottomAt(x); }
};

struct TGroundTruthColumn {
    double left = 0, right = 0;
    std::vector<TGroundTruthLine> lines;  // top to bottom
    double CentreX() const { return (left + right) / 2; }
};

// Reads a `.lines` file; on failure returns nothing and says why in `error`.
std::optional<std::vector<TGroundTruthLine>> ReadGroundTruth(const QString& file, QString* error);
bool WriteGroundTruth(const QString& file, const std::vector<TGroundTruthLine>& lines);

// The `.lines` file that belongs to a page: `<page>.lines`, else the page's name with its
// extension replaced by `.lines`; empty when there is none.
QString GroundTruthFileFor(const QString& page);

// The lines grouped into columns (lines whose horizontal extents overlap), left to right,
// each top to bottom, with the boxes side by side that overlap by more than a third of the
// smaller height joined, the best overlaps first (never chaining two rows through a box
// between them).
std::vector<TGroundTruthColumn> TruthColumns(const std::vector<TGroundTruthLine>& lines);

// The known lines of a page from the XHTML that `pdftotext -bbox-layout` writes for it (its
// first page), in pixels at `dpi`: the text lines the extractor lists, as rows a transcriber
// types. Beyond the joining of `TruthColumns`, a piece of a formula joins the row it belongs
// to: a single big glyph (an operator, a root, a brace) whose box reaches into a row, or a
// limit or an index in smaller type under or over a row. On failure returns nothing and
// says why in `error`.
std::optional<std::vector<TGroundTruthLine>> LinesFromPdfText(const QByteArray& xhtml, double dpi,
                                                              QString* error);
