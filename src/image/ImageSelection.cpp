// The selection's geometry; see the header.
#include "ImageSelection.h"

#include <cmath>

namespace {

// A drag up or to the left gives negative sides, so they are put in order before the cut. A
// rectangle off the bitmap, or one without width or height, comes out empty.
QRectF clipped(const QRectF& r, QSize bitmap) {
    return r.normalized() & QRectF(QPointF(0, 0), QSizeF(bitmap));
}

}  // namespace

void TImageSelection::Start(QPointF p) {
    // Until the first ResizeTo nothing is active, so a press alone selects no pixels.
    Clear();
    m_start = p;
    m_rect = QRectF(p, QSizeF(0, 0));
    m_enabled = true;
}

bool TImageSelection::ResizeTo(QPointF p, QSize bitmap) {
    if (!m_enabled)
        return false;
    // Built from the unclipped start point each time, not from the last rectangle, so a side cut
    // at the bitmap's edge grows back when the mouse returns.
    m_rect = clipped(QRectF(m_start, p), bitmap);
    m_active = true;
    return true;
}

void TImageSelection::Handle(const QRectF& proposed, QSize bitmap) {
    m_enabled = false;
    const QRectF rounded(QPointF(std::round(proposed.left()), std::round(proposed.top())),
                         QPointF(std::round(proposed.right()), std::round(proposed.bottom())));
    m_rect = clipped(rounded, bitmap);
    m_active = true;
}

void TImageSelection::Select(const QRectF& rect, QSize bitmap) {
    m_rect = clipped(rect, bitmap);
    m_active = true;
}

void TImageSelection::Clear() {
    m_active = false;
    m_enabled = false;
    m_rect = QRectF();
}

QRect TImageSelection::PixelRect() const {
    if (!m_active)
        return {};
    // The tiny tolerance keeps a side that floating-point error moved just off a whole pixel.
    // Sides 10.2 and 20.7 give 11 and 20, so columns 11 to 19 are taken.
    const int left = int(std::ceil(m_rect.left() - 1e-9));
    const int top = int(std::ceil(m_rect.top() - 1e-9));
    const int right = int(std::floor(m_rect.right() + 1e-9));
    const int bottom = int(std::floor(m_rect.bottom() + 1e-9));
    if (right <= left || bottom <= top)
        return {};
    // QRect's corner points are inclusive, hence the -1.
    return QRect(QPoint(left, top), QPoint(right - 1, bottom - 1));
}

QImage TImageSelection::Copy(const QImage& bitmap) const {
    const QRect pixels = PixelRect() & bitmap.rect();
    if (pixels.isEmpty())
        return {};
    return bitmap.copy(pixels);
}

// In a bitmap 50 high, (10, 5)-(30, 20) becomes (30, 10)-(45, 30): the old bottom is the new left
// side.
QRectF TImageSelection::TurnedClockwise(const QRectF& r, QSize size) {
    // (x, y) goes to (h - y, x).
    return QRectF(QPointF(size.height() - r.bottom(), r.left()),
                  QPointF(size.height() - r.top(), r.right()));
}

void TImageSelection::Rotate(TPellRotation from, TPellRotation to, QSize before) {
    // C++ keeps the sign in %, so 4 is added: from 3 to 0 gives -3, then 1 step.
    const int steps = ((int(to) - int(from)) % 4 + 4) % 4;
    QSize size = before;
    for (int i = 0; i < steps; ++i) {
        if (m_active || m_enabled) {
            m_rect = TurnedClockwise(m_rect, size);
            // The start point turns too, so a drag in progress can go on after the rotation.
            m_start = TurnedClockwise(QRectF(m_start, QSizeF(0, 0)), size).topLeft();
        }
        // Each further turn needs the height of the bitmap as already turned.
        size.transpose();
    }
}
