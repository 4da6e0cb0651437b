// Random opaque RGB32 images, repeatable from a seed, for the pixel tests.
#pragma once

#include <QImage>
#include <QRandomGenerator>

inline QImage noise(int w, int h, quint32 seed) {
    QImage image(w, h, QImage::Format_RGB32);
    QRandomGenerator rng(seed);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x)
            image.setPixel(x, y, 0xFF000000u | (rng.generate() & 0xFFFFFF));
    return image;
}
