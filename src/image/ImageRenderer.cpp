// Rendering for the image view: resampling, then the drawing adjustments.
#include "ImageRenderer.h"

#include "PellImageUtils.h"
#include "Resampler.h"

namespace ImageRenderer {

TStretchFilter FilterForZoom(int zoomPercent, TStretchFilter stretchFilter,
                             TStretchFilter stretchFilterZoomedIn) {
    return zoomPercent < 100 ? stretchFilterZoomedIn : stretchFilter;
}

void ApplyDrawAdjustments(QImage& area, const TDrawAdjustments& adjustments) {
    if (adjustments.Brightness != 100)
        PellImageUtils::ApplyBrightness(area, adjustments.Brightness);
    if (adjustments.GrayScale)
        PellImageUtils::ApplyGrayScale(area);
    if (adjustments.AutoContrast)
        PellImageUtils::ApplyAutoContrast(area);
    if (adjustments.Sharpen)
        PellImageUtils::ApplySharpen(area);
}

QSize ZoomedSize(const QSize& page, int zoomPercent) {
    return Resampler::ScaledSize(page, zoomPercent / 100.0);
}

int ReductionForZoom(int zoomPercent) {
    // A reduced decode is a box average of its blocks; the filter keeps the last halving at
    // least, so the picture stays within 1 % of the full decode resampled by that filter.
    int reduction = 1;
    while (reduction < 8 && reduction * 4 * zoomPercent <= 100)
        reduction *= 2;
    return reduction;
}

int FirstViewReduction(int zoomPercent) {
    // Each halving of the inverse DCT saves most of the work after the entropy decoding.
    int reduction = 1;
    while (reduction < 8 && reduction * 2 * zoomPercent <= 100)
        reduction *= 2;
    return reduction;
}

QImage RenderView(const QImage& page, const QRect& target, int zoomPercent, TStretchFilter filter,
                  const TDrawAdjustments& adjustments, int threads) {
    return RenderReduced(page, 1, target, zoomPercent, filter, adjustments, threads);
}

QImage RenderReduced(const QImage& page, int reduction, const QRect& target, int zoomPercent,
                     TStretchFilter filter, const TDrawAdjustments& adjustments, int threads) {
    if (page.isNull() || zoomPercent < kMinZoom || zoomPercent > kMaxZoom || reduction < 1)
        return {};
    QImage area = Resampler::Render(page, target, zoomPercent * reduction / 100.0, filter, threads);
    if (!area.isNull() && !adjustments.IsDefault())
        ApplyDrawAdjustments(area, adjustments);
    return area;
}

}  // namespace ImageRenderer
