// Windows bitmaps: 1 to 32 bits, RLE4/RLE8, bit fields, bottom-up and top-down; our own reader.
#pragma once

#include "GraphicExGraphic.h"

class TgexBmpGraphic : public TGraphicExGraphic {
public:
    static const TGraphicClassInfo ClassInfo;
    static bool CanLoad(const uchar* data, qint64 size);

    TGraphicClass GraphicClass() const override { return &ClassInfo; }

protected:
    TLoadResult Decode(const uchar* data, qint64 size, int index) override;
};
