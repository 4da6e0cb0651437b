// Orientation transforms on 32-bit and 8-bit grey pixels, walked in square tiles so that the
// transposing cases read and write cache lines instead of single pixels.
#include "ImageOrientation.h"

#include <algorithm>

namespace {

// Turns and mirrors images by sending each source pixel to a computed place in a new bitmap.
// Upright reduces an orientation value to quarter turns and mirrors, and RotatedClockwise picks
// the coordinate mapping and runs it through the tiled loop in transform. The tile side is in
// pixels; a width of 100 is walked as columns 0..63 and then 64..99.
constexpr int kTile = 64;

// Writes dst(x', y') = src(x, y) for the destination position the mapping gives.
template <typename Pixel, typename Map>
void transform(const QImage& src, QImage& dst, Map map) {
    const int w = src.width();
    const int h = src.height();
    // Strides count pixels, not bytes, and include the row padding: a grey row 5 pixels wide
    // occupies 8 bytes, so its stride is 8.
    const qsizetype srcStride = src.bytesPerLine() / qsizetype(sizeof(Pixel));
    const qsizetype dstStride = dst.bytesPerLine() / qsizetype(sizeof(Pixel));
    const Pixel* s = reinterpret_cast<const Pixel*>(src.constBits());
    Pixel* d = reinterpret_cast<Pixel*>(dst.bits());
    for (int ty = 0; ty < h; ty += kTile) {
        const int yEnd = std::min(h, ty + kTile);
        for (int tx = 0; tx < w; tx += kTile) {
            const int xEnd = std::min(w, tx + kTile);
            for (int y = ty; y < yEnd; ++y) {
                const Pixel* row = s + y * srcStride;
                for (int x = tx; x < xEnd; ++x) {
                    const auto [dx, dy] = map(x, y);
                    d[dy * dstStride + dx] = row[x];
                }
            }
        }
    }
}

// 32-bit and 8-bit grey images are turned as they are; anything else as RGB32.
QImage supported(const QImage& image) {
    if (image.depth() == 32 || image.format() == QImage::Format_Grayscale8)
        return image;
    return image.convertToFormat(QImage::Format_RGB32);
}

template <typename Map>
void transformAny(const QImage& src, QImage& dst, Map map) {
    // Relies on supported() having run first: the only 8-bit format it lets through is grey, and
    // the rest is 32-bit.
    if (src.depth() == 8)
        transform<quint8>(src, dst, map);
    else
        transform<quint32>(src, dst, map);
}

}  // namespace

namespace ImageOrientation {

QImage RotatedClockwise(const QImage& image, int quarterTurns) {
    // The remainder of a negative number is negative in C++, hence the second step: -1 gives -1 +
    // 4 = 3, one turn anticlockwise.
    const int turns = ((quarterTurns % 4) + 4) % 4;
    if (turns == 0 || image.isNull())
        return image;
    const QImage src = supported(image);
    const int w = src.width();
    const int h = src.height();
    // Taking the source's format keeps the pixel size equal on both sides, which transform needs
    // as it copies whole pixels.
    QImage dst(turns == 2 ? w : h, turns == 2 ? h : w, src.format());
    if (dst.isNull())
        return {};
    switch (turns) {
        case 1:
            // For a 3 x 2 image, (0, 0) goes to (1, 0) and (2, 1) to (0, 2) in the 2 x 3 result.
            transformAny(src, dst, [h](int x, int y) {
                return std::pair{qsizetype(h - 1 - y), qsizetype(x)};
            });
            break;
        case 2:
            transformAny(src, dst, [w, h](int x, int y) {
                return std::pair{qsizetype(w - 1 - x), qsizetype(h - 1 - y)};
            });
            break;
        default:
            // For the same 3 x 2 image, three turns send (0, 0) to (0, 2) and (2, 1) to (1, 0).
            transformAny(src, dst, [w](int x, int y) {
                return std::pair{qsizetype(y), qsizetype(w - 1 - x)};
            });
            break;
    }
    return dst;
}

QImage Upright(const QImage& image, int orientation) {
    if (image.isNull())
        return image;
    switch (orientation) {
        case 2:
            return image.mirrored(true, false);
        case 3:
            return RotatedClockwise(image, 2);
        case 4:
            return image.mirrored(false, true);
        case 5: {
            // Transpose: mirror of a quarter turn.
            return RotatedClockwise(image, 1).mirrored(true, false);
        }
        case 6:
            return RotatedClockwise(image, 1);
        // Three turns give (y, w - 1 - x); the mirror then makes it (h - 1 - y, w - 1 - x), a flip
        // across the other diagonal.
        case 7:
            return RotatedClockwise(image, 3).mirrored(true, false);
        case 8:
            return RotatedClockwise(image, 3);
        default:
            return image;
    }
}

}  // namespace ImageOrientation
