// Following the page's own text lines while the user types: where the image moves on Enter
// (or on a line joined back, or a step by lines up or down) so that the next line of the
// page's line map stands where the highlighter band is, and how the band's height follows
// that line. Where the map offers no line (a blank stretch, an illustration, past the last
// line) the fixed step applies. Nothing is remembered between steps: each step starts from
// the line nearest the band's centre, so the rule re-anchors by itself after the user has
// scrolled, dragged the image or moved the band.
#pragma once

#include <QPointF>

#include "ImgViewGeometry.h"
#include "LineMap.h"

namespace LineTracking {

// Where the page stands in the viewport (the image view's geometry, in viewport pixels).
struct TView {
    QPointF pageOrigin;  // viewport position of the page's top-left corner
    double scale = 1.0;  // zoom / 100
    int viewportWidth = 0;
    int viewportHeight = 0;
};

// The view as the image view's geometry holds it.
TView ViewOf(const TImgViewGeometry& geometry);

// The highlighter band in viewport pixels (its stored values also while it is hidden).
struct TBand {
    int top = 0;
    int height = 100;
    double Centre() const { return top + height / 2.0; }
};

struct TLimits {
    int fixedStep = 25;  // the step where the map has no line (the user's step per line)
    bool followHeight = true;
    int minBandHeight = 20;
    int maxBandHeight = 400;
    // Room above and below the line's ink, as a share of its height.
    double bandMargin = 0.15;
};

struct TStep {
    int scroll = 0;  // viewport pixels the image moves up (negative: down)
    TBand band;      // the band after the step (the same centre, the line's height)
    int line = -1;   // the line now under the band, -1 when the fixed step applied
    bool Tracked() const { return line >= 0; }
};

// The page point under the band's centre, in page pixels.
QPointF BandPoint(const TView& view, const TBand& band);

// The line the band is reading: the nearest one in the column under the viewport's centre,
// when it lies within reach of the band's centre (about half the column's line pitch);
// -1 when the band is over no line.
int AnchorLine(const TLineMap& map, const TView& view, const TBand& band);

// The step for one line down (`direction` 1: Enter, a wrap, Ctrl+Down) or up (-1: a line
// joined back with Backspace, Ctrl+Up).
TStep Step(const TLineMap& map, const TView& view, const TBand& band, const TLimits& limits,
           int direction);

// What the band must make up when the image could not move the whole step (it reached an
// end): positive moves the band down, negative up.
int BandShortfall(int positionBefore, int positionAfter, int scroll);

}  // namespace LineTracking
