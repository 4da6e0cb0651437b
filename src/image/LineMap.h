// The text lines of a page found from its pixels: for each line its horizontal extent and
// its top, middle, baseline and bottom, with the slope of a page photographed a little
// tilted; lines grouped into columns (the two pages of a spread, a margin note). Pure and
// safe on any thread: a page's map is computed once, in the background, and the image
// view's line tracking reads it.
#pragma once

#include <QImage>
#include <QSize>
#include <utility>
#include <vector>

struct TTextLine {
    // Page pixels. The vertical values hold at the line's horizontal centre and shift by
    // `slope` pixels per pixel along the line.
    int left = 0;
    int right = 0;
    double top = 0;       // the ink's upper edge (ascenders)
    double middle = 0;    // the middle of the letters' body: where a reading band centres
    double baseline = 0;  // where the letters' body ends
    double bottom = 0;    // the ink's lower edge (descenders)
    double slope = 0;
    int column = 0;

    double CentreX() const { return (left + right) / 2.0; }
    // The vertical shift at page column `x`, measured within the line's own extent (a short
    // line is not extrapolated past its ends).
    double ShiftAt(double x) const;
    double TopAt(double x) const { return top + ShiftAt(x); }
    double MiddleAt(double x) const { return middle + ShiftAt(x); }
    double BottomAt(double x) const { return bottom + ShiftAt(x); }
    double Height() const { return bottom - top; }
};

struct TLineColumn {
    int left = 0;
    int right = 0;
    std::vector<int> lines;  // indices into TLineMap::lines, top to bottom
    double pitch = 0;        // the usual distance from one line to the next
    // The rows (page pixels, top to bottom) of ink in the column that lies on none of its
    // lines: a drawing, a stamp, marks not read as text. A stretch without any is blank.
    std::vector<std::pair<double, double>> unreadInk;

    // No unread ink between page rows y0 and y1.
    bool BlankBetween(double y0, double y1) const;
};

struct TLineMap {
    QSize pageSize;
    // The cache key of the image the map was found on: a map belongs to that bitmap only.
    qint64 imageKey = 0;
    std::vector<TTextLine> lines;
    std::vector<TLineColumn> columns;

    bool Empty() const { return lines.empty(); }
    bool Fits(const QImage& image) const {
        return !image.isNull() && image.cacheKey() == imageKey && image.size() == pageSize;
    }
    // The column under page column `x`, else the nearest one; -1 when there is none.
    int ColumnAt(double x) const;
};

enum class TLineMethod {
    // Projections over narrow vertical strips of the binarised page, whose peaks are chained
    // from strip to strip: follows tilted and wavy lines.
    StripProfile,
    // One projection over each whole column: the classic method, level lines only.
    ColumnProfile,
};

// Finds the text lines of a Format_Grayscale8 or Format_RGB32 page (other formats are
// converted first). An empty or blank page gives an empty map.
TLineMap FindTextLines(const QImage& page, TLineMethod method = TLineMethod::StripProfile);
