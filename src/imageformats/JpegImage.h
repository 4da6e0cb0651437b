// JPEG through libjpeg-turbo, with the EXIF orientation through libexif.
#pragma once

#include "GraphicExGraphic.h"

class TgexJpegImage : public TGraphicExGraphic {
public:
    static const TGraphicClassInfo ClassInfo;
    static bool CanLoad(const uchar* data, qint64 size);

    TGraphicClass GraphicClass() const override { return &ClassInfo; }

protected:
    TLoadResult Decode(const uchar* data, qint64 size, int index) override;
};
