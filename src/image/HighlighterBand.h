// The highlighter band's geometry in viewport pixels: showing and hiding, placing, moving
// with the text and the limits of dragging and sizing (always the viewport's width, never
// above or below the viewport, never lower than 20 pixels). The view paints it.
#pragma once

#include <QRectF>

class THighlighterBand {
public:
    enum class Drag { Move, Top, Bottom };

    static constexpr int kMinHeight = 20;

    bool Visible() const { return m_visible; }
    void SetVisible(bool value);

    // The band's rectangle; meaningful while visible.
    QRectF Rect() const { return m_rect; }

    // The stored values (kept while hidden).
    int Offset() const { return m_offset; }
    int Height() const { return m_height; }
    // As the view reports them: the actual band, or -1 while hidden.
    int RulerOffset() const { return m_visible ? int(m_rect.top()) : -1; }
    int RulerHeight() const { return m_visible ? int(m_rect.height()) : -1; }

    // Out-of-range values fall back to 0 and 20.
    void SetRulerOffset(int value);
    void SetRulerHeight(int value);

    int StartOffset() const { return m_startOffset; }
    void SetStartOffset(int value) { m_startOffset = value; }
    int Zoom() const { return m_zoom; }
    // Refused (false) when unchanged or outside 20..500.
    bool SetZoom(int value);
    int Brightness() const { return m_brightness; }
    // Refused (false) when unchanged or outside 50..150.
    bool SetBrightness(int value);

    // The viewport the band spans.
    void SetViewport(int width, int height);

    // The band corrected for a proposed rectangle (a drag of the rubber band or a move with
    // the text); updates the stored offset and height.
    QRectF Resizing(const QRectF& old, QRectF proposed, Drag drag);
    // Applies a proposed rectangle through Resizing.
    void Propose(const QRectF& proposed, Drag drag);

    // Moves the band down by `dy` pixels, within the viewport.
    void ScrollToY(int dy);
    // Moves the band's top to `y`, within the viewport.
    void ScrollY(int y);

    bool HitTest(double x, double y) const;

private:
    void place();

    bool m_visible = false;
    QRectF m_rect;
    int m_viewportWidth = 0;
    int m_viewportHeight = 0;
    int m_offset = 0;
    int m_height = 100;
    int m_startOffset = 0;
    int m_zoom = 100;
    int m_brightness = 110;
};
