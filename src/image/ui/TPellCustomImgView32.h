// The image view's frame: the viewport with its two scroll bars, the over-size margins,
// centring of small pages and the scroll steps. What the page is and how it is drawn
// belongs to the classes built on this one.
#pragma once

#include <QAbstractScrollArea>

#include "ImgViewGeometry.h"

class TPellRangeBar;

class TPellCustomImgView32 : public QAbstractScrollArea {
    Q_OBJECT
public:
    explicit TPellCustomImgView32(QWidget* parent = nullptr);

    bool Centered() const { return m_geom.Centered(); }
    void SetCentered(bool value);
    int HorOverSize() const { return m_geom.HorOverSize(); }
    void SetHorOverSize(int value);
    int VertOverSize() const { return m_geom.VertOverSize(); }
    void SetVertOverSize(int value);
    bool SmoothScroll() const { return m_smoothScroll; }
    void SetSmoothScroll(bool value);
    int HorScrollIncrement() const { return m_horScrollIncrement; }
    void SetHorScrollIncrement(int value);
    int VertScrollIncrement() const { return m_vertScrollIncrement; }
    void SetVertScrollIncrement(int value);

    TPellRangeBar* HorScrollBar() const { return m_hScroll; }
    TPellRangeBar* VertScrollBar() const { return m_vScroll; }

    // The viewport in control pixels.
    QRect GetViewportRect() const;
    const TImgViewGeometry& Geometry() const { return m_geom; }

    void ScrollToCenter(double x, double y);
    void Scroll(double dx, double dy);

    // While true, a change of a scroll bar does not move the page.
    bool DisableScrollUpdate = false;

signals:
    // The user moved a scroll bar.
    void OnScroll();

protected:
    // Moves the page after the scroll positions changed and repaints.
    virtual void UpdateImageOffsets();
    virtual void UpdateScrollRanges();
    virtual void NotifyScroll();
    void RecalcScrollIncrements();
    // The page's size in memory changed.
    void BitmapResized(QSize size);

    void resizeEvent(QResizeEvent* event) override;
    void scrollContentsBy(int, int) override {}

    TImgViewGeometry m_geom;

private:
    void ScrollBarUserChange(Qt::Orientation orientation, int value);
    void syncBars();

    TPellRangeBar* m_hScroll;
    TPellRangeBar* m_vScroll;
    bool m_smoothScroll = false;
    int m_horScrollIncrement = 5;
    int m_vertScrollIncrement = 10;
    bool m_syncing = false;
};
