// Where the page stands in the image view: the two scroll bars' ranges and positions, the
// over-size margins, centring of small pages, zooming about a point and the horizontal
// placement of left and right pages. No widgets: the view draws what this computes.
#pragma once

#include <QPoint>
#include <QPointF>
#include <QRect>
#include <QSize>

// One scroll bar: a float position held within 0 .. range - window.
class TRangeBarModel {
public:
    double Position() const { return m_position; }
    int Range() const { return m_range; }
    int Window() const { return m_window; }
    bool Centered() const { return m_centered; }
    void SetCentered(bool value) { m_centered = value; }

    // Clamped: first capped at range - window, then raised to 0.
    void SetPosition(double value);
    // A centred bar keeps its relative centre when the range or the window changes.
    void SetRangeWindow(int range, int window);

private:
    double clamp(double value) const;

    double m_position = 0;
    int m_range = 0;
    int m_window = 0;
    bool m_centered = true;
};

class TImgViewGeometry {
public:
    enum class ZoomResult { Unchanged, OutOfRange, Changed };

    static constexpr int kMinZoom = 20;
    static constexpr int kMaxZoom = 1000;

    TImgViewGeometry();

    // The page's size as held in memory (after rotation); empty for no page.
    void SetBitmapSize(QSize size);
    QSize BitmapSize() const { return m_bitmap; }
    void SetViewportSize(QSize size);
    QSize ViewportSize() const { return m_viewport; }

    int Zoom() const { return m_zoom; }
    double Scale() const { return m_scale; }
    // Sets the zoom without moving the bars (a fresh page; the caller places it next).
    void SetZoomField(int zoom);

    bool Centered() const { return m_centered; }
    void SetCentered(bool value);
    // A page narrower than the viewport stands in its middle, whatever Centered says; its
    // top stays where the vertical position puts it.
    bool CenterNarrowPage() const { return m_centerNarrowPage; }
    void SetCenterNarrowPage(bool value) { m_centerNarrowPage = value; }
    int HorOverSize() const { return m_horOverSize; }
    int VertOverSize() const { return m_vertOverSize; }
    void SetHorOverSize(int value);
    void SetVertOverSize(int value);

    const TRangeBarModel& HScroll() const { return m_h; }
    const TRangeBarModel& VScroll() const { return m_v; }

    QSize ScaledSize() const;
    int MarginH() const;
    int MarginV() const;
    // Viewport position of the page's top-left corner.
    QPointF Offset() const;
    // The part of the zoomed page the viewport shows, in zoomed-page pixels (may reach
    // outside the page where margins or background show).
    QRect VisibleTarget() const;
    // The page pixel under a viewport point.
    QPointF ViewportToBitmap(QPointF viewportPoint) const;
    // Where a page pixel stands in the viewport.
    QPointF BitmapToViewport(QPointF bitmapPoint) const;

    int HorImagePos() const { return int(m_h.Position()); }
    int VertImagePos() const { return int(m_v.Position()); }

    void UpdateScrollRanges();
    void ScrollToCenter(double x, double y);
    void Scroll(double dx, double dy);
    void ScrollTo(double x, double y);
    void SetHPosition(double x) { m_h.SetPosition(x); }
    void SetVPosition(double y) { m_v.SetPosition(y); }

    // Keeps the page pixel under `location` (viewport pixels) where it is.
    ZoomResult ZoomToPoint(int value, QPoint location);
    ZoomResult SetZoom(int value);

    void CenterHorizontal();
    void CenterHorizontalLeftPage();
    void CenterHorizontalRightPage();

    // After the page's size changed: ranges again, and back to the start (or the centre).
    void BitmapResized();

private:
    void centerOnColumn(double column);

    QSize m_bitmap;
    QSize m_viewport;
    int m_zoom = 100;
    double m_scale = 1.0;
    bool m_centered = true;
    bool m_centerNarrowPage = false;
    int m_horOverSize = 0;
    int m_vertOverSize = 0;
    TRangeBarModel m_h;
    TRangeBarModel m_v;
};
