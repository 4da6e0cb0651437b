// TIFF through libtiff: every page, every compression libtiff knows, the orientation tag.
#pragma once

#include "GraphicExGraphic.h"

class TTIFFGraphic : public TGraphicExGraphic {
public:
    static const TGraphicClassInfo ClassInfo;
    static bool CanLoad(const uchar* data, qint64 size);

    TGraphicClass GraphicClass() const override { return &ClassInfo; }

protected:
    TLoadResult Decode(const uchar* data, qint64 size, int index) override;
};
