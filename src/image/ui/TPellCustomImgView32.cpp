// The image view's frame; see the header.
#include "TPellCustomImgView32.h"

#include <QResizeEvent>
#include <cmath>

#include "TPellRangeBar.h"

// Keeps two scroll bars and the page geometry in step, with m_geom holding the true position.
// Changes made by the program go into m_geom first, and UpdateImageOffsets then copies them to the
// bars and repaints. A bar moved by the user takes the opposite way through ScrollBarUserChange,
// which also emits OnScroll. The m_syncing flag keeps the first path from setting off the second.
TPellCustomImgView32::TPellCustomImgView32(QWidget* parent) : QAbstractScrollArea(parent) {
    m_hScroll = new TPellRangeBar(Qt::Horizontal, this);
    m_vScroll = new TPellRangeBar(Qt::Vertical, this);
    setHorizontalScrollBar(m_hScroll);
    setVerticalScrollBar(m_vScroll);
    // The bars are always shown, so the viewport never changes size under the page.
    setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    connect(m_hScroll, &QScrollBar::valueChanged, this,
            [this](int v) { ScrollBarUserChange(Qt::Horizontal, v); });
    connect(m_vScroll, &QScrollBar::valueChanged, this,
            [this](int v) { ScrollBarUserChange(Qt::Vertical, v); });
    m_geom.SetCentered(true);
}

QRect TPellCustomImgView32::GetViewportRect() const {
    // In the coordinates of the whole widget, so the origin need not be (0, 0).
    return viewport()->geometry();
}

void TPellCustomImgView32::SetCentered(bool value) {
    m_geom.SetCentered(value);
    UpdateImageOffsets();
}

void TPellCustomImgView32::SetHorOverSize(int value) {
    if (value == m_geom.HorOverSize())
        return;
    m_geom.SetHorOverSize(value);
    UpdateImageOffsets();
}

void TPellCustomImgView32::SetVertOverSize(int value) {
    if (value == m_geom.VertOverSize())
        return;
    m_geom.SetVertOverSize(value);
    UpdateImageOffsets();
}

void TPellCustomImgView32::SetSmoothScroll(bool value) {
    if (value == m_smoothScroll)
        return;
    m_smoothScroll = value;
    RecalcScrollIncrements();
}

void TPellCustomImgView32::SetHorScrollIncrement(int value) {
    // Percentages outside 1 to 99 are ignored rather than clamped; the old value stays.
    if (value == m_horScrollIncrement || value < 1 || value > 99)
        return;
    m_horScrollIncrement = value;
    RecalcScrollIncrements();
}

void TPellCustomImgView32::SetVertScrollIncrement(int value) {
    if (value == m_vertScrollIncrement || value < 1 || value > 99)
        return;
    m_vertScrollIncrement = value;
    RecalcScrollIncrements();
}

void TPellCustomImgView32::RecalcScrollIncrements() {
    if (!m_smoothScroll)
        return;
    const QSize vp = m_geom.ViewportSize();
    // The step is a percentage of the viewport, rounded down: 5 % of 810 pixels gives 40. It
    // therefore has to be recalculated after each resize.
    m_hScroll->SetIncrement(vp.width() * m_horScrollIncrement / 100);
    m_vScroll->SetIncrement(vp.height() * m_vertScrollIncrement / 100);
}

void TPellCustomImgView32::ScrollToCenter(double x, double y) {
    m_geom.ScrollToCenter(x, y);
    UpdateImageOffsets();
}

void TPellCustomImgView32::Scroll(double dx, double dy) {
    m_geom.Scroll(dx, dy);
    UpdateImageOffsets();
}

void TPellCustomImgView32::syncBars() {
    // Positions set by the program never count as the user's own use of a bar.
    m_syncing = true;
    auto sync = [](TPellRangeBar* bar, const TRangeBarModel& model) {
        // The range comes before the value because setValue clamps to it. A page range of 1000 in
        // a window of 400 gives a maximum of 600; a page smaller than the window gives 0.
        bar->setRange(0, std::max(0, model.Range() - model.Window()));
        bar->setPageStep(std::max(1, model.Window()));
        // Only the bar is rounded: at position 12.6 it shows 13, while m_geom keeps 12.6 because
        // m_syncing blocks the way back.
        bar->setValue(int(std::lround(model.Position())));
    };
    sync(m_hScroll, m_geom.HScroll());
    sync(m_vScroll, m_geom.VScroll());
    m_syncing = false;
}

void TPellCustomImgView32::UpdateImageOffsets() {
    syncBars();
    viewport()->update();
}

// Does not repaint, unlike UpdateImageOffsets.
void TPellCustomImgView32::UpdateScrollRanges() {
    m_geom.UpdateScrollRanges();
    syncBars();
}

void TPellCustomImgView32::NotifyScroll() {
    emit OnScroll();
}

void TPellCustomImgView32::ScrollBarUserChange(Qt::Orientation orientation, int value) {
    // valueChanged also fires for changes made by syncBars, which must not be written back or
    // reported as scrolling.
    if (m_syncing || DisableScrollUpdate)
        return;
    if (orientation == Qt::Horizontal)
        m_geom.SetHPosition(value);
    else
        m_geom.SetVPosition(value);
    // The page and bars are updated before the signal, so listeners read the new position.
    UpdateImageOffsets();
    NotifyScroll();
}

void TPellCustomImgView32::BitmapResized(QSize size) {
    // The new size must be stored before the geometry is told to react to it.
    m_geom.SetBitmapSize(size);
    m_geom.BitmapResized();
    UpdateImageOffsets();
}

void TPellCustomImgView32::resizeEvent(QResizeEvent* event) {
    QAbstractScrollArea::resizeEvent(event);
    // Comes before RecalcScrollIncrements, which reads the viewport size from m_geom.
    m_geom.SetViewportSize(viewport()->size());
    RecalcScrollIncrements();
    UpdateImageOffsets();
}
