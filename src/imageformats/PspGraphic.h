// Paint Shop Pro files: the raster layers composed into one image; our own reader.
#pragma once

#include "GraphicExGraphic.h"

class TPSPGraphic : public TGraphicExGraphic {
public:
    static const TGraphicClassInfo ClassInfo;
    static bool CanLoad(const uchar* data, qint64 size);

    TGraphicClass GraphicClass() const override { return &ClassInfo; }

protected:
    TLoadResult Decode(const uchar* data, qint64 size, int index) override;
};
