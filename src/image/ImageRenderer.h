// The one entry point through which the image view draws: a rectangle of the page at a
// zoom, resampled with the filter of the zoom's range, with the drawing adjustments applied.
#pragma once

#include <QImage>
#include <QRect>

#include "SettingsTypes.h"

// The adjustments that change what is drawn, never the bitmap.
struct TDrawAdjustments {
    int Brightness = 100;  // 50..150
    bool GrayScale = false;
    bool AutoContrast = false;
    bool Sharpen = false;

    bool IsDefault() const { return Brightness == 100 && !GrayScale && !AutoContrast && !Sharpen; }
};

namespace ImageRenderer {

constexpr int kMinZoom = 20;
constexpr int kMaxZoom = 1000;

// The filter the view uses at a zoom: the zoomed-in filter below 100 %, the other one at
// 100 % and above (where 100 % needs no resampling at all).
TStretchFilter FilterForZoom(int zoomPercent, TStretchFilter stretchFilter,
                             TStretchFilter stretchFilterZoomedIn);

// Brightness, greyscale, auto contrast, sharpen: in this order, over the whole image.
void ApplyDrawAdjustments(QImage& area, const TDrawAdjustments& adjustments);

// Renders `target` (in the coordinates of the page scaled to `zoomPercent`) with `filter`
// and then the adjustments over the rendered area. A null image for a zoom outside
// 20..1000 or an empty page. Cheap enough to call for the visible part on every paint and
// safe on a worker thread; large renders use both cores unless `threads` is 1.
QImage RenderView(const QImage& page, const QRect& target, int zoomPercent, TStretchFilter filter,
                  const TDrawAdjustments& adjustments = {}, int threads = 0);

// The same from a page decoded reduced: `page` holds every `reduction`-th pixel's worth of
// the full page (1, 2, 4, 8), and `target` is still in the full page's zoomed coordinates.
QImage RenderReduced(const QImage& page, int reduction, const QRect& target, int zoomPercent,
                     TStretchFilter filter, const TDrawAdjustments& adjustments = {},
                     int threads = 0);

// How far a page may be decoded reduced for a zoom: the largest of 1, 2, 4, 8 whose
// reduced page still has twice the pixels the zoom shows on each side (1/2 up to 25 %, none
// above), so the view's filter still does the last halving.
int ReductionForZoom(int zoomPercent);

// How far a page not decoded yet may be decoded reduced for its first view at a zoom: the
// largest of 1, 2, 4, 8 whose reduced page still has the pixels the zoom shows (1/4 up to
// 25 %, 1/2 up to 50 %). The page is on screen sooner; a finer decode (ReductionForZoom)
// follows for the picture the filter gives.
int FirstViewReduction(int zoomPercent);

// The size of the whole page at a zoom.
QSize ZoomedSize(const QSize& page, int zoomPercent);

}  // namespace ImageRenderer
