// Memory for decoded pages. A 6000 x 8000 scan is 192 MB as RGB32; on Linux the first touch
// of each of its 49,000 pages costs about as much as decoding a JPEG's worth of rows, so a
// large bitmap has its pages mapped in by the second core while the decoder fills it from
// the top.
#pragma once

#include <QImage>

namespace ImageMemory {

// A bitmap with Qt's own row layout (rows 4-byte aligned), or a null image when the memory
// cannot be had. Large bitmaps are mapped in ahead of the decoder on another thread; the
// bitmap's memory is freed only after that thread has finished, by whichever of the two lets
// go last, so dropping a bitmap never waits for it. `slack` more bytes are
// allocated after the last row, for decoders that stage data at the end of the bitmap.
// `mapAhead` false leaves the mapping to a decoder that splits the bitmap between threads
// itself.
QImage NewBitmap(int width, int height, QImage::Format format, qsizetype slack = 0,
                 bool mapAhead = true);

// Maps in the pages of [begin, end) in one call where the kernel can, instead of one fault
// per page on first access. A kernel without it leaves them to the faults.
void Populate(const uchar* begin, const uchar* end, bool forWriting);

}  // namespace ImageMemory
