// Line tracking; see the header.
#include "LineTracking.h"

#include <algorithm>
#include <cmath>
#include <vector>

#include "HighlighterBand.h"

namespace LineTracking {

namespace {

// The next line is taken when it lies within this many line pitches, when it is already in
// view beyond the band, or when only blank paper lies between. Anything else may hide lines
// the map missed (a drawing with words in it): the user crosses it at the fixed step.
constexpr double kMaxJumpPitches = 4.0;

struct ColumnLines {
    std::vector<int> lines;       // top to bottom at the band's column
    std::vector<double> middles;  // page pixels
    double pitch = 0;
    const TLineColumn* column = nullptr;
};

ColumnLines columnLines(const TLineMap& map, const TView& view, double x) {
    ColumnLines out;
    const int c = map.ColumnAt(x);
    if (c < 0)
        return out;
    const TLineColumn& column = map.columns[size_t(c)];
    // A column outside the viewport is not the one being read.
    const double reach = view.viewportWidth / 2.0 / view.scale;
    if (x < column.left - reach || x > column.right + reach)
        return out;
    out.lines = column.lines;
    std::sort(out.lines.begin(), out.lines.end(), [&](int a, int b) {
        return map.lines[size_t(a)].MiddleAt(x) < map.lines[size_t(b)].MiddleAt(x);
    });
    for (int i : out.lines)
        out.middles.push_back(map.lines[size_t(i)].MiddleAt(x));
    out.pitch = column.pitch;
    out.column = &column;
    return out;
}

// Position in `col` of the line nearest page row `y`, when within reach; else -1.
int nearest(const TLineMap& map, const ColumnLines& col, double y) {
    int best = -1;
    for (int i = 0; i < int(col.middles.size()); ++i)
        if (best < 0 ||
            std::abs(col.middles[size_t(i)] - y) < std::abs(col.middles[size_t(best)] - y))
            best = i;
    if (best < 0)
        return -1;
    const double height = map.lines[size_t(col.lines[size_t(best)])].Height();
    const double reach = std::min(0.55 * col.pitch, 1.2 * height);
    return std::abs(col.middles[size_t(best)] - y) <= reach ? best : -1;
}

bool valid(const TView& view) {
    return view.scale > 0 && view.viewportWidth > 0 && view.viewportHeight > 0;
}

}  // namespace

TView ViewOf(const TImgViewGeometry& geometry) {
    return {geometry.Offset(), geometry.Scale(), geometry.ViewportSize().width(),
            geometry.ViewportSize().height()};
}

QPointF BandPoint(const TView& view, const TBand& band) {
    return {(view.viewportWidth / 2.0 - view.pageOrigin.x()) / view.scale,
            (band.Centre() - view.pageOrigin.y()) / view.scale};
}

int AnchorLine(const TLineMap& map, const TView& view, const TBand& band) {
    if (!valid(view))
        return -1;
    const QPointF p = BandPoint(view, band);
    const ColumnLines col = columnLines(map, view, p.x());
    const int at = nearest(map, col, p.y());
    return at < 0 ? -1 : col.lines[size_t(at)];
}

TStep Step(const TLineMap& map, const TView& view, const TBand& band, const TLimits& limits,
           int direction) {
    direction = direction < 0 ? -1 : 1;
    TStep step;
    step.scroll = direction * limits.fixedStep;
    step.band = band;
    if (!valid(view))
        return step;
    const QPointF p = BandPoint(view, band);
    const ColumnLines col = columnLines(map, view, p.x());
    if (col.lines.empty())
        return step;

    int target = -1;
    const int anchor = nearest(map, col, p.y());
    if (anchor >= 0) {
        const int next = anchor + direction;
        if (next >= 0 && next < int(col.lines.size())) {
            const double gap = std::abs(col.middles[size_t(next)] - col.middles[size_t(anchor)]);
            const double inView =
                (direction > 0 ? view.viewportHeight - band.Centre() : band.Centre()) / view.scale;
            // Across blank paper the next line is taken however far it is (a page number at
            // the foot of a short page).
            if (gap <= kMaxJumpPitches * col.pitch ||
                std::abs(col.middles[size_t(next)] - p.y()) <= inView ||
                col.column->BlankBetween(col.middles[size_t(anchor)], col.middles[size_t(next)]))
                target = next;
        }
    } else {
        // Off any line (after a blank stretch or an illustration): the first line ahead,
        // when the fixed step would nearly reach it.
        const double within = 1.5 * limits.fixedStep / view.scale;
        for (int i = direction > 0 ? 0 : int(col.lines.size()) - 1;
             i >= 0 && i < int(col.lines.size()); i += direction) {
            const double ahead = (col.middles[size_t(i)] - p.y()) * direction;
            if (ahead > 0) {
                if (ahead <= within)
                    target = i;
                break;
            }
        }
    }
    if (target < 0)
        return step;

    const TTextLine& line = map.lines[size_t(col.lines[size_t(target)])];
    if (limits.followHeight) {
        const int maxHeight = std::max(THighlighterBand::kMinHeight,
                                       std::min(limits.maxBandHeight, view.viewportHeight - 1));
        const int minHeight =
            std::clamp(limits.minBandHeight, THighlighterBand::kMinHeight, maxHeight);
        const double inkHeight = (line.BottomAt(p.x()) - line.TopAt(p.x())) * view.scale;
        const int height = std::clamp(int(std::lround(inkHeight * (1 + 2 * limits.bandMargin))),
                                      minHeight, maxHeight);
        const int top = int(std::lround(band.Centre() - height / 2.0));
        step.band.height = height;
        step.band.top = std::clamp(top, 0, std::max(0, view.viewportHeight - height));
    }
    // The image moves so that the line's middle stands at the band's (new) centre.
    step.scroll = int(std::lround((col.middles[size_t(target)] * view.scale + view.pageOrigin.y()) -
                                  step.band.Centre()));
    step.line = col.lines[size_t(target)];
    return step;
}

int BandShortfall(int positionBefore, int positionAfter, int scroll) {
    return scroll - (positionAfter - positionBefore);
}

}  // namespace LineTracking
