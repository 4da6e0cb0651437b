// The portable maps P1 to P6, 8 and 16 bits; our own reader.
#pragma once

#include "GraphicExGraphic.h"

class TPPMGraphic : public TGraphicExGraphic {
public:
    static const TGraphicClassInfo ClassInfo;
    static bool CanLoad(const uchar* data, qint64 size);

    TGraphicClass GraphicClass() const override { return &ClassInfo; }

protected:
    TLoadResult Decode(const uchar* data, qint64 size, int index) override;
};
