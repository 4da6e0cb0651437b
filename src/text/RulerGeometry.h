// The editor ruler's geometry without a widget: where the indent markers and tab stops stand
// in pixels for the paragraph, the zoom and the text's left edge; which marker a point hits;
// what dragging a marker does to the paragraph; the scale's ticks in the user's unit.
#pragma once

#include "SettingsTypes.h"
#include "TabStopList.h"

#include <QList>
#include <QPointF>

#include <optional>

// The paragraph as the ruler shows it, in whole points.
struct RulerParagraph {
    int First = 0;  // first line's offset from Left
    int Left = 0;   // lines after the first
    int Right = 0;
    QList<TTabObj> Tabs;
    friend bool operator==(const RulerParagraph&, const RulerParagraph&) = default;
};

enum class RulerMarker { None, FirstIndent, HangingIndent, LeftIndent, RightIndent, Tab };

struct RulerHit {
    RulerMarker Marker = RulerMarker::None;
    int TabIndex = -1;
};

class RulerGeometry {
public:
    // Marker sizes in pixels, shared by drawing and hit testing.
    static constexpr int kMarkerHalfWidth = 5;
    static constexpr int kMarkerHeight = 6;
    // Dragging a tab further than this below or above the ruler removes it.
    static constexpr int kDragOffDistance = 12;

    // textLeft: the x of the paragraphs' left margin in the ruler; zoom in percent;
    // textWidth: the text area's width in points at 100 %.
    RulerGeometry(double textLeft, int zoom, double textWidthPoints, int height);

    double PixelsPerPoint() const;
    double XOfPoints(double points) const;
    // To the nearest whole point.
    int PointsAtX(double x) const;

    double FirstIndentX(const RulerParagraph& p) const;
    double LeftIndentX(const RulerParagraph& p) const;
    double RightIndentX(const RulerParagraph& p) const;

    // The first-line marker hangs from the top edge; the hanging-indent triangle stands on
    // the left-indent box at the bottom; the right-indent triangle at the bottom right.
    RulerHit HitTest(const RulerParagraph& p, QPointF pos) const;

    // The paragraph after dragging the marker to x (and y, for tabs), before the drag's
    // start state `start`. Indents never cross: the first line and the left indent stay
    // at or right of 0 and left of the right indent.
    RulerParagraph Dragged(const RulerParagraph& start, const RulerHit& hit, double x,
                           double y) const;
    // A click on the free scale adds a stop of that alignment there.
    RulerParagraph WithTabAt(const RulerParagraph& p, double x, TTabAlignment alignment) const;

    // Ticks of the scale in the unit, from the text's left edge to its right edge.
    struct Tick {
        double X;
        int Level;      // 0 labelled, 1 half, 2 minor
        QString Label;  // for level 0
    };
    QList<Tick> Ticks(TMeasurementUnit unit) const;

private:
    double m_textLeft;
    double m_zoom;
    double m_textWidthPoints;
    int m_height;
};
