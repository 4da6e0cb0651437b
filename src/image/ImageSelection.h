// The selected rectangle of the image view, in bitmap pixels so that it stays on the same
// part of the page through zooming and scrolling, and turned with the bitmap when the page
// is rotated. Drawing it by a drag, handling it by its rubber band, and cutting the
// selected pixels out of the bitmap; no widgets.
#pragma once

#include "SettingsTypes.h"

#include <QImage>
#include <QPointF>
#include <QRectF>
#include <QSize>

class TImageSelection {
public:
    // SelectionEnabled: a drag from the start point is drawing the rectangle.
    bool Enabled() const { return m_enabled; }
    // SelectionActive: a selection exists.
    bool Active() const { return m_active; }
    // The selection, its sides in order and inside the bitmap.
    QRectF Rect() const { return m_rect; }
    QPointF StartPoint() const { return m_start; }

    // A press in select mode at bitmap point p: a new rectangle starts there; the old
    // selection, if any, is gone.
    void Start(QPointF p);
    // The mouse moved to bitmap point p with the button held: the rectangle between the
    // start point and p, clipped to the bitmap, becomes the selection. Only while drawing.
    bool ResizeTo(QPointF p, QSize bitmap);
    // The rubber band was moved or sized to `proposed`: rounded to whole pixels and clipped
    // to the bitmap; drawing from the start point ends.
    void Handle(const QRectF& proposed, QSize bitmap);
    // Sets the selection outright (clipped).
    void Select(const QRectF& rect, QSize bitmap);
    void Clear();

    // The whole pixels inside the selection (its sides rounded inward).
    QRect PixelRect() const;
    // The selected pixels of the bitmap; a null image without a selection.
    QImage Copy(const QImage& bitmap) const;

    // The bitmap of size `before` was turned from `from` to `to`: the selection turns with
    // it, so it covers the same part of the page.
    void Rotate(TPellRotation from, TPellRotation to, QSize before);

    // The rectangle of `r` in a bitmap of size `size` after a quarter turn clockwise.
    static QRectF TurnedClockwise(const QRectF& r, QSize size);

private:
    QRectF m_rect;
    QPointF m_start;
    bool m_enabled = false;
    bool m_active = false;
};
