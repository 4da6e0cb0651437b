// A decoder class as the format registry knows it: a name, whether it takes part in
// recognition by content, its signature test and a factory. The platform's own picture
// classes (bitmap, icon, metafile) are entries without a signature test or factory.
#pragma once

#include <QtGlobal>
#include <memory>

class TGraphicExGraphic;

struct TGraphicClassInfo {
    const char* name;
    // Only decoders derived from TGraphicExGraphic are tried by GraphicFromContent.
    bool isGraphicEx;
    bool (*canLoad)(const uchar* data, qint64 size);
    std::unique_ptr<TGraphicExGraphic> (*create)();
};

using TGraphicClass = const TGraphicClassInfo*;

// The platform picture classes that the start-up table registers but never decodes here.
namespace PlatformGraphics {
extern const TGraphicClassInfo TBitmap;
extern const TGraphicClassInfo TIcon;
extern const TGraphicClassInfo TMetafile;
}  // namespace PlatformGraphics
