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

QImage RenderView(const QImage& page, const QRect& target, int zoomPercent, TStretchFilter filter,
                  const TDrawAdjustments& adjustments, int threads) {
    if (page.isNull() || zoomPercent < kMinZoom || zoomPercent > kMaxZoom)
        return {};
    QImage area = Resampler::Render(page, target, zoomPercent / 100.0, filter, threads);
    if (!area.isNull() && !adjustments.IsDefault())
        ApplyDrawAdjustments(area, adjustments);
    return area;
}

}  // namespace ImageRenderer
