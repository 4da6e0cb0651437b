// Pixel operations of the image adjustments on 32-bit images: the bitmap changes (quarter
// turns, inversion) and the drawing passes over a visible area (brightness, greyscale,
// automatic contrast, sharpening). Pure functions; the view decides when they run.
#pragma once

#include <QImage>
#include <array>

#include "SettingsTypes.h"

namespace PellImageUtils {

// Turns the bitmap (RGB32 or 8-bit grey) from one rotation to another by their difference: 1 or -3
// a quarter turn clockwise, 2 or -2 a half turn, 3 or -1 a quarter turn anticlockwise.
void ChangeRotation(QImage& image, TPellRotation from, TPellRotation to);

// Complements the colour channels (c becomes 255 - c) of an RGB32 or 8-bit grey bitmap;
// alpha stays opaque, so the page never turns transparent. Twice gives back the original.
void InvertBitmap(QImage& image);

// The brightness table for a brightness in percent (the view accepts 50 to 150).
std::array<uchar, 256> BrightnessTable(int brightness);
// Red, green and blue through the brightness table; alpha becomes 255.
void ApplyBrightness(QImage& image, int brightness);

// Red, green and blue become (61 R + 174 G + 21 B) / 256; alpha 255.
void ApplyGrayScale(QImage& image);

// Stretches each colour channel from its darkest to its brightest value over the image.
// Nothing changes when every channel already spans 0 to 255; a flat channel (one value all
// over, such as a blank page) is left as it is.
void ApplyAutoContrast(QImage& image);

// A 3 x 3 blur (1 2 1 / 2 4 2 / 1 2 1, divided by 16) followed by a 5-point sharpen
// (5 x centre minus the four neighbours), leaving the outermost pixels unchanged; nothing
// happens on an image narrower or lower than 3 pixels.
void ApplySharpen(QImage& image);

}  // namespace PellImageUtils
