// Base of every decoder: maps a file read-only, decodes image number n into a QImage in
// Format_RGB32 (or Format_Grayscale8 for a grey page when asked) and reports the image
// count and the stored orientation.
#pragma once

#include <QImage>
#include <QString>
#include <utility>

#include "GraphicClass.h"
#include "LoadResult.h"

// Guards against files whose headers claim more than any page scan needs: a claimed size
// beyond these fails before anything is allocated. The byte budget keeps one decoded page
// (and so a small file that inflates into a huge one) well within the program's memory:
// an RGB page of 100 million pixels (an A3 sheet at 720 dpi) fits, a grey page up to the
// pixel limit.
struct TDecodeLimits {
    int maxSide = 30000;
    qint64 maxPixels = qint64(16384) * 16384;
    qint64 maxBytes = qint64(384) << 20;
};

class TGraphicExGraphic {
public:
    virtual ~TGraphicExGraphic() = default;

    // Maps the file read-only and decodes image `index` (0-based).
    TLoadResult LoadFromFileByIndex(const QString& fileName, int index);
    // The same over bytes already in memory (fuzzing, embedded data).
    TLoadResult LoadFromMemoryByIndex(const uchar* data, qint64 size, int index);

    // Number of images in the file last loaded (pages of a TIFF, frames of a GIF, else 1).
    int ImageCount() const { return m_imageCount; }
    // JPEG: turn the photograph after its EXIF orientation (3, 6, 8). Default on.
    bool AutoCorrectOrientation() const { return m_autoCorrectOrientation; }
    void SetAutoCorrectOrientation(bool value) { m_autoCorrectOrientation = value; }
    // The orientation the file states (EXIF or TIFF tag, 1..8), 0 when it states none.
    int Orientation() const { return m_orientation; }

    // Grey pages (most archive scans) may come as Format_Grayscale8: a quarter of the memory
    // and less to write. Off by default; the resampler and the bitmap operations take both.
    bool PreferGrayscale8() const { return m_preferGrayscale8; }
    void SetPreferGrayscale8(bool value) { m_preferGrayscale8 = value; }

    // A decoder that can may deliver the page reduced: each side divided by up to this power of
    // two (1, 2, 4 or 8), rounded up, pixel i standing for pixels i*N .. i*N+N-1 of the full
    // page. JPEG does it in its inverse DCT, for a fraction of the work and the memory; the
    // others decode in full. Reduction() is the divisor the last decode used.
    int MaxReduction() const { return m_maxReduction; }
    void SetMaxReduction(int divisor) { m_maxReduction = divisor; }
    int Reduction() const { return m_reduction; }
    // The size of the full page (upright, as Image() is) when the decode was reduced.
    QSize FullSize() const { return m_fullSize; }

    const QImage& Image() const { return m_image; }
    QImage TakeImage() { return std::exchange(m_image, QImage()); }

    void SetLimits(const TDecodeLimits& limits) { m_limits = limits; }
    const TDecodeLimits& Limits() const { return m_limits; }

    virtual TGraphicClass GraphicClass() const = 0;

protected:
    // Decodes into m_image (Format_RGB32, alpha 255) and sets m_imageCount.
    virtual TLoadResult Decode(const uchar* data, qint64 size, int index) = 0;

    // Checks the claimed size against the limits and allocates m_image. Large bitmaps are
    // mapped in by another thread meanwhile unless `mapAhead` is false.
    TLoadResult AllocateImage(qint64 width, qint64 height,
                              QImage::Format format = QImage::Format_RGB32, bool mapAhead = true);
    // A new bitmap (ImageMemory::NewBitmap), null when it would exceed the byte budget or
    // cannot be allocated.
    QImage NewBitmap(qint64 width, qint64 height, QImage::Format format, qsizetype slack = 0,
                     bool mapAhead = true) const;
    bool WithinLimits(qint64 width, qint64 height) const;

    QImage m_image;
    int m_imageCount = 1;
    int m_orientation = 0;
    int m_reduction = 1;
    QSize m_fullSize;

private:
    int m_maxReduction = 1;
    bool m_autoCorrectOrientation = true;
    bool m_preferGrayscale8 = false;
    TDecodeLimits m_limits;
};
