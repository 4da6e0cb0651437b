// The highlighter band's geometry; see the header.
#include "HighlighterBand.h"

// Keeps the band in two layers: a stored offset and height, which survive hiding, and the
// rectangle built from them while visible. SetViewport has to come before the ruler setters, since
// they check against the viewport height and fall back to 0 and 20 while it is zero. Scrolling
// passes through Propose to Resizing, which limits the rectangle and writes the corrected values
// back.
void THighlighterBand::SetVisible(bool value) {
    if (value == m_visible)
        return;
    m_visible = value;
    if (value)
        place();
}

void THighlighterBand::place() {
    m_rect = QRectF(0, m_offset, m_viewportWidth, m_height);
}

void THighlighterBand::SetRulerOffset(int value) {
    m_offset = (value >= 0 && value < m_viewportHeight) ? value : 0;
    if (m_visible)
        m_rect = QRectF(0, m_offset, m_viewportWidth, m_rect.height());
}

void THighlighterBand::SetRulerHeight(int value) {
    m_height = (value >= kMinHeight && value < m_viewportHeight) ? value : kMinHeight;
    if (m_visible)
        m_rect = QRectF(0, m_rect.top(), m_viewportWidth, m_height);
}

bool THighlighterBand::SetZoom(int value) {
    if (value == m_zoom || value < 20 || value > 500)
        return false;
    m_zoom = value;
    return true;
}

bool THighlighterBand::SetBrightness(int value) {
    if (value == m_brightness || value < 50 || value > 150)
        return false;
    m_brightness = value;
    return true;
}

void THighlighterBand::SetViewport(int width, int height) {
    m_viewportWidth = width;
    m_viewportHeight = height;
    if (m_visible)
        place();
}

QRectF THighlighterBand::Resizing(const QRectF& old, QRectF proposed, Drag drag) {
    double top = proposed.top();
    double bottom = proposed.bottom();
    if (top < 0) {
        top = 0;
        if (drag == Drag::Move)
            bottom = old.height();
    }
    // Viewport 600, height 100, moved to 550..650: the bottom becomes 600 and the top 500, so a
    // move keeps the height; an edge drag just loses the overhang.
    if (bottom > m_viewportHeight) {
        bottom = m_viewportHeight;
        if (drag == Drag::Move)
            top = bottom - m_height;
    }
    if (top != old.top())
        m_offset = int(top);
    m_height = int(bottom - top);
    // Top edge dragged to 295 with the bottom at 300: 5 pixels are too few, so the top goes back
    // to 280.
    if (m_height < kMinHeight) {
        if (drag == Drag::Bottom)
            bottom = top + kMinHeight;
        else
            top = bottom - kMinHeight;
        m_height = int(bottom - top);
    }
    return QRectF(old.left(), top, old.width(), bottom - top);
}

void THighlighterBand::Propose(const QRectF& proposed, Drag drag) {
    if (!m_visible)
        return;
    m_rect = Resizing(m_rect, proposed, drag);
    // Resizing stores the offset before its minimum-height correction, which may move the top
    // again, so it is read back here.
    m_offset = int(m_rect.top());
}

void THighlighterBand::ScrollToY(int dy) {
    if (m_visible)
        Propose(m_rect.translated(0, dy), Drag::Move);
}

void THighlighterBand::ScrollY(int y) {
    if (m_visible)
        Propose(QRectF(m_rect.left(), y, m_rect.width(), m_height), Drag::Move);
}

bool THighlighterBand::HitTest(double x, double y) const {
    return m_visible && m_rect.contains(x, y);
}
