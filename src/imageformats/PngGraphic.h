// PNG through libpng: palette, grey, 16-bit, alpha, interlace.
#pragma once

#include "GraphicExGraphic.h"

class TPNGGraphic : public TGraphicExGraphic {
public:
    static const TGraphicClassInfo ClassInfo;
    static bool CanLoad(const uchar* data, qint64 size);

    TGraphicClass GraphicClass() const override { return &ClassInfo; }

    // The quick path for 8-bit pages; off, every file goes through libpng (tests compare the
    // two).
    void SetCommonPathEnabled(bool value) { m_commonPathEnabled = value; }

protected:
    TLoadResult Decode(const uchar* data, qint64 size, int index) override;

private:
    bool DecodeCommon(const uchar* data, qint64 size);

    bool m_commonPathEnabled = true;
};
