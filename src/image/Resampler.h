// The separable resampler behind the image view: renders any rectangle of a page at any
// scale with one of the seven stretch filters, so the view resamples only what is visible.
#pragma once

#include <QImage>
#include <QRect>

#include "SettingsTypes.h"

namespace Resampler {

// Size of the whole image at `scale` (each side at least one pixel).
QSize ScaledSize(const QSize& source, double scale);

// Renders `target`, a rectangle in the coordinates of the whole image scaled by `scale`,
// from `source` with `filter`. The pixels equal those of the same rectangle cut from a render
// of the whole image, so a view may render tiles or only its visible part. The part of
// `target` outside the scaled image is left black. A Format_Grayscale8 page is read as it is;
// the result is always Format_RGB32.
//
// `threads`: 0 picks by output size (both cores for large outputs), 1 stays on the calling
// thread. Safe to call from any thread; `source` is only read.
QImage Render(const QImage& source, const QRect& target, double scale, TStretchFilter filter,
              int threads = 0);

}  // namespace Resampler
