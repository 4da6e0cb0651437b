// The image view's geometry; see the header.
#include "ImgViewGeometry.h"

#include <cmath>

namespace {

// Round to nearest, ties to even (the default floating-point rounding mode).
int roundEven(double v) {
    return int(std::nearbyint(v));
}

}  // namespace

double TRangeBarModel::clamp(double value) const {
    // The cap comes first because it is negative when the window exceeds the range: 300 - 500
    // gives -200, which the second test raises to 0.
    if (value > m_range - m_window)
        value = m_range - m_window;
    if (value < 0)
        value = 0;
    return value;
}

void TRangeBarModel::SetPosition(double value) {
    m_position = clamp(value);
}

void TRangeBarModel::SetRangeWindow(int range, int window) {
    if (range == m_range && window == m_window)
        return;
    double position = m_position;
    if (m_centered && window < range) {
        // The window's centre as a fraction of the old range, or the middle if everything fitted.
        // With range 1000, window 200 and position 100 it is 0.2; a new range of 2000 then gives
        // position 300.
        const double f =
            (m_window < m_range && m_range != 0) ? (m_window / 2.0 + m_position) / m_range : 0.5;
        position = range * f - window / 2.0;
    }
    m_range = range;
    m_window = window;
    // Clamped last, since clamp reads the new range and window. A bar that isn't centred keeps its
    // position apart from this.
    m_position = clamp(position);
}

TImgViewGeometry::TImgViewGeometry() = default;

// The scroll ranges stay as they were until BitmapResized or another call updates them.
void TImgViewGeometry::SetBitmapSize(QSize size) {
    m_bitmap = size;
}

void TImgViewGeometry::SetViewportSize(QSize size) {
    m_viewport = size;
    UpdateScrollRanges();
}

void TImgViewGeometry::SetZoomField(int zoom) {
    m_zoom = zoom;
    // The floor keeps the scale above zero, as ViewportToBitmap divides by it.
    m_scale = std::max(0.001, zoom / 100.0);
    UpdateScrollRanges();
}

void TImgViewGeometry::SetCentered(bool value) {
    m_centered = value;
    m_h.SetCentered(value);
    m_v.SetCentered(value);
    UpdateScrollRanges();
    if (value)
        ScrollToCenter(m_bitmap.width() / 2, m_bitmap.height() / 2);
    else
        ScrollToCenter(0, 0);
}

void TImgViewGeometry::SetHorOverSize(int value) {
    if (value == m_horOverSize)
        return;
    m_horOverSize = value;
    UpdateScrollRanges();
}

void TImgViewGeometry::SetVertOverSize(int value) {
    if (value == m_vertOverSize)
        return;
    m_vertOverSize = value;
    UpdateScrollRanges();
}

QSize TImgViewGeometry::ScaledSize() const {
    // Without a page or a viewport the size is zero, which leaves only the margins in the scroll
    // ranges.
    if (m_bitmap.isEmpty() || m_viewport.width() <= 0 || m_viewport.height() <= 0)
        return {0, 0};
    return {roundEven(m_bitmap.width() * m_scale), roundEven(m_bitmap.height() * m_scale)};
}

int TImgViewGeometry::MarginH() const {
    return roundEven(m_horOverSize * m_scale);
}

int TImgViewGeometry::MarginV() const {
    return roundEven(m_vertOverSize * m_scale);
}

void TImgViewGeometry::UpdateScrollRanges() {
    const QSize s = ScaledSize();
    // The range holds the zoomed page and a margin on both sides: a page 1000 wide with an
    // over-size of 20 gives 20 + 500 = 520 at 50 %.
    m_h.SetRangeWindow(roundEven(2 * m_horOverSize * m_scale) + s.width(), m_viewport.width());
    m_v.SetRangeWindow(roundEven(2 * m_vertOverSize * m_scale) + s.height(), m_viewport.height());
}

QPointF TImgViewGeometry::Offset() const {
    const QSize s = ScaledSize();
    const int ah = MarginH();
    const int av = MarginV();
    const int vw = m_viewport.width();
    const int vh = m_viewport.height();
    // A page that fits with its margins is placed by the viewport alone and the bar's position is
    // ignored: 500 in 800 starts at 150. Otherwise the page starts after its margin, moved back by
    // the scroll position.
    const double x = ((m_centered || m_centerNarrowPage) && vw > 2 * ah + s.width())
                         ? (vw - s.width()) / 2.0
                         : ah - m_h.Position();
    const double y =
        (m_centered && 2 * av + s.height() < vh) ? (vh - s.height()) / 2.0 : av - m_v.Position();
    return {x, y};
}

QRect TImgViewGeometry::VisibleTarget() const {
    const QPointF o = Offset();
    // The offset negated: a page starting at 150 gives a target starting at -150, so the
    // background to its left is included.
    return {roundEven(-o.x()), roundEven(-o.y()), m_viewport.width(), m_viewport.height()};
}

QPointF TImgViewGeometry::ViewportToBitmap(QPointF p) const {
    const QPointF o = Offset();
    return {(p.x() - o.x()) / m_scale, (p.y() - o.y()) / m_scale};
}

QPointF TImgViewGeometry::BitmapToViewport(QPointF p) const {
    const QPointF o = Offset();
    return {o.x() + p.x() * m_scale, o.y() + p.y() * m_scale};
}

void TImgViewGeometry::ScrollToCenter(double x, double y) {
    // Solves Offset's scrolled case for the position that puts bitmap point x at the middle of the
    // viewport. The bar clamps the result, so a point near an edge may stay off centre.
    m_h.SetPosition(x * m_scale - m_viewport.width() / 2.0 + MarginH());
    m_v.SetPosition(y * m_scale - m_viewport.height() / 2.0 + MarginV());
}

void TImgViewGeometry::Scroll(double dx, double dy) {
    m_h.SetPosition(m_h.Position() + dx);
    m_v.SetPosition(m_v.Position() + dy);
}

void TImgViewGeometry::ScrollTo(double x, double y) {
    m_h.SetPosition(x);
    m_v.SetPosition(y);
}

TImgViewGeometry::ZoomResult TImgViewGeometry::ZoomToPoint(int value, QPoint location) {
    if (value == m_zoom)
        return ZoomResult::Unchanged;
    if (value < kMinZoom || value > kMaxZoom)
        return ZoomResult::OutOfRange;
    // The point under the location, measured from the start of the scroll range. It has to be read
    // before SetZoomField, which changes the scale and can move the bars.
    const double gx = location.x() + m_h.Position();
    const double gy = location.y() + m_v.Position();
    const double old = m_scale;
    SetZoomField(value);
    // At location 100 and position 300 the point is 400; going from 100 % to 200 % moves it to
    // 800, so the position becomes 700. Clamping can still shift the point near the ends.
    m_h.SetPosition(gx * m_scale / old - location.x());
    m_v.SetPosition(gy * m_scale / old - location.y());
    return ZoomResult::Changed;
}

TImgViewGeometry::ZoomResult TImgViewGeometry::SetZoom(int value) {
    return ZoomToPoint(value, QPoint(m_viewport.width() / 2, m_viewport.height() / 2));
}

void TImgViewGeometry::centerOnColumn(double column) {
    // The horizontal half of ScrollToCenter; the vertical position is left alone.
    m_h.SetPosition(column * m_scale - m_viewport.width() / 2.0 + MarginH());
}

void TImgViewGeometry::CenterHorizontal() {
    centerOnColumn(m_bitmap.width() / 2.0);
}

void TImgViewGeometry::CenterHorizontalLeftPage() {
    // On a spread of two equal pages, a quarter of the width is the middle of the left page, and
    // three quarters that of the right one.
    centerOnColumn(m_bitmap.width() / 4.0);
}

void TImgViewGeometry::CenterHorizontalRightPage() {
    centerOnColumn(m_bitmap.width() / 4.0 * 3);
}

void TImgViewGeometry::BitmapResized() {
    // Ranges come first, because the positions set below are clamped to them.
    UpdateScrollRanges();
    if (m_centered) {
        ScrollToCenter(m_bitmap.width() / 2, m_bitmap.height() / 2);
    } else {
        m_h.SetPosition(0);
        m_v.SetPosition(0);
    }
}
