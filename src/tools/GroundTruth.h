// The known text lines of a page, read from the `.lines` file beside it: one line a row,
// `x0 y0 x1 y1` in page pixels (the line's box), top to bottom, with an optional fifth value,
// the rise: how far the line's box has moved down at x1 against x0 (a tilted page). Rows
// starting with '#' are comments. Rows that share their height within one column (the cells
// of a table, the pieces of a formula) are one line to a transcriber; `TruthColumns` joins
// them.
#pragma once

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
// each top to bottom, with the rows that share their height joined.
std::vector<TGroundTruthColumn> TruthColumns(std::vector<TGroundTruthLine> lines);
