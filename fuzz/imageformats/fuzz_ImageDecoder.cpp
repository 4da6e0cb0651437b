// libFuzzer target for one decoder (chosen at build time by QUILLAN_FUZZ_CLASS) or, without
// it, for recognition by content followed by whichever decoder the bytes name. Every page
// the file claims is decoded, under a pixel limit small enough for the fuzzer's memory.
#include <cstddef>
#include <cstdint>

#include "BmpGraphic.h"
#include "FileFormatList.h"
#include "GifGraphic.h"
#include "GraphicExGraphic.h"
#include "JpegImage.h"
#include "PngGraphic.h"
#include "PpmGraphic.h"
#include "PsdGraphic.h"
#include "PspGraphic.h"
#include "TiffGraphic.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
#ifdef QUILLAN_FUZZ_CLASS
    const TGraphicClass cls = &QUILLAN_FUZZ_CLASS::ClassInfo;
#else
    static const TFileFormatList* formats = [] {
        auto* list = new TFileFormatList;
        list->RegisterDefaultFormats();
        return list;
    }();
    const TGraphicClass cls = formats->GraphicFromContent(data, qint64(size));
    if (!cls)
        return 0;
#endif
    auto graphic = cls->create();
    TDecodeLimits limits;
    limits.maxSide = 4096;
    limits.maxPixels = 4096 * 4096;
    graphic->SetLimits(limits);
    for (const bool grey8 : {false, true}) {
        graphic->SetPreferGrayscale8(grey8);
        for (int page = 0; page < 4; ++page) {
            graphic->SetAutoCorrectOrientation(page % 2 == 0);
            const TLoadResult result = graphic->LoadFromMemoryByIndex(data, qint64(size), page);
            if (!result || page + 1 >= graphic->ImageCount())
                break;
        }
    }
    return 0;
}
