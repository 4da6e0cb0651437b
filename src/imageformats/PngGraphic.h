// PNG through libpng: palette, grey, 16-bit, alpha, interlace.
#pragma once

#include "GraphicExGraphic.h"

class TPNGGraphic : public TGraphicExGraphic {
public:
    static const TGraphicClassInfo ClassInfo;
    static bool CanLoad(const uchar* data, qint64 size);

    TGraphicClass GraphicClass() const override { return &ClassInfo; }

protected:
    TLoadResult Decode(const uchar* data, qint64 size, int index) override;
};
