// Ruler geometry: points to pixels at the editor's zoom, hit tests and drags.
#include "RulerGeometry.h"

#include "MeasurementUnits.h"

#include <QLocale>

#include <algorithm>
#include <cmath>

namespace {

// Layout pixels are 96 to the inch, points 72.
constexpr double kPixelsPerPointAt100 = 96.0 / 72.0;
// The narrowest a paragraph's lines may become between the indents, in points.
constexpr int kMinimumLineWidth = 12;

// The tolerance itself still counts as a hit.
bool near(double a, double b, double tolerance) {
    return std::abs(a - b) <= tolerance;
}

}  // namespace

// A zoom below 1 is raised to 1, which keeps PixelsPerPoint above zero, so PointsAtX never divides
// by zero.
RulerGeometry::RulerGeometry(double textLeft, int zoom, double textWidthPoints, int height)
    : m_textLeft(textLeft),
      m_zoom(std::max(zoom, 1)),
      m_textWidthPoints(textWidthPoints),
      m_height(height) {}

// At zoom 150 a point is 96 / 72 * 1.5 = 2 pixels wide.
double RulerGeometry::PixelsPerPoint() const {
    return kPixelsPerPointAt100 * m_zoom / 100.0;
}

double RulerGeometry::XOfPoints(double points) const {
    return m_textLeft + points * PixelsPerPoint();
}

// The inverse of XOfPoints, rounded. With textLeft 10 and zoom 150, x = 30.6 gives 10.3 and so 10.
// Left of the margin the result is negative, so callers must clamp or reject it.
int RulerGeometry::PointsAtX(double x) const {
    return static_cast<int>(std::lround((x - m_textLeft) / PixelsPerPoint()));
}

double RulerGeometry::FirstIndentX(const RulerParagraph& p) const {
    return XOfPoints(p.Left + p.First);
}

double RulerGeometry::LeftIndentX(const RulerParagraph& p) const {
    return XOfPoints(p.Left);
}

// Right is measured inwards from the right edge: a width of 468 and a Right of 36 put the marker
// at point 432.
double RulerGeometry::RightIndentX(const RulerParagraph& p) const {
    return XOfPoints(m_textWidthPoints - p.Right);
}

// The first-line and left markers share an x when First is 0, so the height of the click tells
// them apart. In a ruler 30 pixels high, y up to 8 is the top band, 15 to 22 picks the hanging
// indent and 23 downwards the left indent. Indents are tested before tabs, so they win where both
// are in reach.
RulerHit RulerGeometry::HitTest(const RulerParagraph& p, QPointF pos) const {
    const double tolerance = kMarkerHalfWidth + 1;
    const bool top = pos.y() <= kMarkerHeight + 2;
    const bool bottom = pos.y() >= m_height - 2 * kMarkerHeight - 3;
    if (top && near(pos.x(), FirstIndentX(p), tolerance))
        return {RulerMarker::FirstIndent, -1};
    if (bottom && near(pos.x(), LeftIndentX(p), tolerance))
        return {pos.y() >= m_height - kMarkerHeight - 1 ? RulerMarker::LeftIndent
                                                        : RulerMarker::HangingIndent,
                -1};
    if (bottom && near(pos.x(), RightIndentX(p), tolerance))
        return {RulerMarker::RightIndent, -1};
    // Tabs sit in the middle band; the nearest one wins.
    int best = -1;
    // Starting from the tolerance rules out tabs more than 6 pixels away. Of two equally near tabs
    // the later one in the list is taken.
    double bestDistance = tolerance;
    for (qsizetype i = 0; i < p.Tabs.size(); ++i) {
        const double d = std::abs(pos.x() - XOfPoints(p.Tabs[i].Position));
        if (d <= bestDistance && !top) {
            best = static_cast<int>(i);
            bestDistance = d;
        }
    }
    if (best >= 0)
        return {RulerMarker::Tab, best};
    return {};
}

// The result is computed from the drag's start state and the absolute x, so repeated calls during
// one drag add up no rounding errors. Pass the same start each time, because hit.TabIndex refers
// to its tab list.
RulerParagraph RulerGeometry::Dragged(const RulerParagraph& start, const RulerHit& hit, double x,
                                      double y) const {
    RulerParagraph p = start;
    const int at = PointsAtX(x);
    const int width = static_cast<int>(std::floor(m_textWidthPoints));
    // Negative when the right indent leaves less than the minimum width. The cases below therefore
    // raise their upper bounds, since std::clamp needs the low bound not to exceed the high one.
    const int rightEdge = width - p.Right - kMinimumLineWidth;  // lines keep some width
    switch (hit.Marker) {
        case RulerMarker::FirstIndent: {
            const int first = std::clamp(at, 0, std::max(rightEdge, 0));
            // First is relative to Left and may be negative: with Left 36, a drag to 10 stores
            // -26.
            p.First = first - p.Left;
            break;
        }
        case RulerMarker::HangingIndent: {
            // The first line stays where it is; the lines after it move.
            const int firstLine = start.Left + start.First;
            p.Left = std::clamp(at, 0, std::max(rightEdge, 0));
            // With Left 36 and First -18 the first line stands at 18. Dragging to 50 gives Left 50
            // and First -32, which is still 18.
            p.First = firstLine - p.Left;
            break;
        }
        case RulerMarker::LeftIndent: {
            // Both move together; the first line keeps its offset and stays on the page.
            const int lowest = std::max(0, -start.First);
            // The line that sticks out furthest sets each limit. With First -18, Left stops at 18,
            // where the first line reaches 0. With First 18 and a rightEdge of 456, Left stops at
            // 438.
            const int highest = std::max(lowest, rightEdge - std::max(0, start.First));
            p.Left = std::clamp(at, lowest, highest);
            break;
        }
        case RulerMarker::RightIndent: {
            // The line starting furthest right limits the drag. Left 36 and First 18 give 54 + 12
            // = 66, so at a width of 468 Right can reach 402.
            const int innermost =
                std::max(start.Left, start.Left + start.First) + kMinimumLineWidth;
            p.Right = std::clamp(width - at, 0, std::max(width - innermost, 0));
            break;
        }
        case RulerMarker::Tab: {
            if (hit.TabIndex < 0 || hit.TabIndex >= p.Tabs.size())
                break;
            TTabObj tab = p.Tabs[hit.TabIndex];
            // Taken out before the height is checked, so leaving the case early is all that
            // removal needs.
            p.Tabs.removeAt(hit.TabIndex);
            if (y < -kDragOffDistance || y > m_height + kDragOffDistance)
                break;  // dragged off: removed
            tab.Position = std::clamp(at, 0, width);
            TabStopList list;
            for (const TTabObj& t : std::as_const(p.Tabs))
                list.Set(t);
            list.Set(tab);
            p.Tabs = list.Tabs();
            break;
        }
        case RulerMarker::None:
            break;
    }
    return p;
}

RulerParagraph RulerGeometry::WithTabAt(const RulerParagraph& p, double x,
                                        TTabAlignment alignment) const {
    RulerParagraph result = p;
    const int at = PointsAtX(x);
    // Unlike a dragged tab, a click outside the text area is not pulled to the edge but leaves the
    // paragraph as it was.
    if (at < 0 || at > m_textWidthPoints)
        return result;
    TabStopList list;
    for (const TTabObj& t : p.Tabs)
        list.Set(t);
    list.Set(TTabObj{at, alignment, 0});
    result.Tabs = list.Tabs();
    return result;
}

QList<RulerGeometry::Tick> RulerGeometry::Ticks(TMeasurementUnit unit) const {
    // How often a number is written, in the unit, and how many parts lie between numbers.
    double labelEvery = 1;
    int parts = 8;
    switch (unit) {
        case mtInches:
            labelEvery = 1;
            parts = 8;
            break;
        case mtCentimeters:
            labelEvery = 1;
            parts = 4;
            break;
        case mtMillimeters:
            labelEvery = 10;
            parts = 4;
            break;
        case mtPoints:
            labelEvery = 72;
            parts = 8;
            break;
        case mtPicas:
            labelEvery = 6;
            parts = 6;
            break;
    }
    // Fewer parts when they would crowd together.
    const double labelPixels =
        labelEvery * MeasurementUnits::PointsPerUnit(unit) * PixelsPerPoint();
    // An inch at zoom 25 is 24 pixels: 8 parts would be 3 pixels each, so 4 parts of 6 pixels are
    // used. Six parts shrink to 3, then 1.
    while (parts > 1 && labelPixels / parts < 5)
        parts /= 2;
    int labelStep = 1;
    // Numbers need 28 pixels each, so at 24 pixels an inch only every second one is written.
    while (labelPixels * labelStep < 28)
        labelStep *= 2;

    QList<Tick> ticks;
    const double pointsPerPart = labelEvery * MeasurementUnits::PointsPerUnit(unit) / parts;
    // The small addition keeps a last tick on the right edge that the division would put just
    // below a whole number.
    const int count = static_cast<int>(std::floor(m_textWidthPoints / pointsPerPart + 1e-6));
    const QLocale locale;
    for (int i = 1; i <= count; ++i) {
        Tick tick;
        tick.X = XOfPoints(i * pointsPerPart);
        if (i % parts == 0) {
            const int n = i / parts;
            // A whole number without room for its label is drawn as a half tick.
            tick.Level = n % labelStep == 0 ? 0 : 1;
            if (tick.Level == 0)
                tick.Label = locale.toString(n * labelEvery);
        } else {
            // With an odd number of parts there is no middle tick. Testing for even first also
            // keeps parts / 2 from being a zero divisor.
            tick.Level = parts % 2 == 0 && i % (parts / 2) == 0 ? 1 : 2;
        }
        ticks.append(tick);
    }
    return ticks;
}
