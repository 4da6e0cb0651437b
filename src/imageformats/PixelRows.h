// Row converters from the sample layouts files store to Format_RGB32, shared by the decoders.
// Alpha plays no part in drawing: every pixel comes out opaque.
#pragma once

#include <QtGlobal>

namespace PixelRows {

// R G B bytes to 0xFFRRGGBB.
void RgbToRgb32(const uchar* in, quint32* out, int width);
// The same for rows written once and not read again soon (a whole page in one go): the
// stores bypass the cache, which saves reading each destination line in first.
void RgbToRgb32Streaming(const uchar* in, quint32* out, int width);
// R G B and one more byte (alpha or padding) per pixel to 0xFFRRGGBB.
void RgbxToRgb32(const uchar* in, quint32* out, int width);
// One grey byte per pixel to 0xFFvvvvvv.
void GreyToRgb32(const uchar* in, quint32* out, int width);

}  // namespace PixelRows
