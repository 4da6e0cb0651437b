// Photoshop files: the merged image, 1/8/16 bits, bitmap, grey, palette, RGB, CMYK, raw or RLE; our
// own reader.
#pragma once

#include "GraphicExGraphic.h"

class TPSDGraphic : public TGraphicExGraphic {
public:
    static const TGraphicClassInfo ClassInfo;
    static bool CanLoad(const uchar* data, qint64 size);

    TGraphicClass GraphicClass() const override { return &ClassInfo; }

protected:
    TLoadResult Decode(const uchar* data, qint64 size, int index) override;
};
