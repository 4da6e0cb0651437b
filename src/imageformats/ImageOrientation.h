// Quarter turns and mirrors of 32-bit images: the EXIF/TIFF orientation of a file, and the
// view's rotation of the bitmap.
#pragma once

#include <QImage>

namespace ImageOrientation {

// The image turned `quarterTurns` times clockwise (any integer; taken modulo 4). The pixel
// at column x, row y of a w x h image goes to column h - 1 - y, row x for one turn.
QImage RotatedClockwise(const QImage& image, int quarterTurns);

// The stored image brought upright after an EXIF or TIFF orientation value (1..8);
// other values leave it unchanged.
QImage Upright(const QImage& image, int orientation);

}  // namespace ImageOrientation
