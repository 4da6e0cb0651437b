// Shared loading path of the decoders.
#include "GraphicExGraphic.h"

#include <QFile>

#include "ImageMemory.h"

// Loads one image by running the virtual Decode over bytes that are either mapped from a file or
// read into an array. Both entry points meet in LoadFromMemoryByIndex, which clears the previous
// result before decoding and drops a partial image after a failure. Decode can get its bitmap from
// AllocateImage or NewBitmap, which apply the size limits before any pixel memory is requested.
TLoadResult TGraphicExGraphic::LoadFromFileByIndex(const QString& fileName, int index) {
    QFile file(fileName);
    if (!file.open(QIODevice::ReadOnly))
        return TLoadResult::Fail(TLoadFailure::ReadError, file.errorString());
    const qint64 size = file.size();
    if (size <= 0)
        return TLoadResult::Fail(TLoadFailure::InvalidGraphic);
    const uchar* data = file.map(0, size);
    if (!data) {
        // Some file systems cannot map; reading the whole file is the fallback.
        const QByteArray bytes = file.readAll();
        // A short read must not reach the decoder, because `size` is passed on as the number of
        // readable bytes.
        if (bytes.size() != size)
            return TLoadResult::Fail(TLoadFailure::ReadError, file.errorString());
        return LoadFromMemoryByIndex(reinterpret_cast<const uchar*>(bytes.constData()), size,
                                     index);
    }
    const TLoadResult result = LoadFromMemoryByIndex(data, size, index);
    // The mapping has to outlast Decode, and m_image must not point into it once this returns.
    file.unmap(const_cast<uchar*>(data));
    return result;
}

TLoadResult TGraphicExGraphic::LoadFromMemoryByIndex(const uchar* data, qint64 size, int index) {
    // The object can be reused, so nothing from an earlier load may show through, even when the
    // arguments are rejected below. Settings such as the limits stay.
    m_image = QImage();
    m_imageCount = 1;
    m_orientation = 0;
    m_reduction = 1;
    m_fullSize = QSize();
    if (!data || size <= 0 || index < 0)
        return TLoadResult::Fail(TLoadFailure::InvalidGraphic);
    TLoadResult result = Decode(data, size, index);
    // A decoder that sets m_reduction above 1 must fill m_fullSize itself; at 1 it is taken from
    // the finished image.
    if (!result)
        m_image = QImage();
    else if (m_reduction == 1)
        m_fullSize = m_image.size();
    return result;
}

bool TGraphicExGraphic::WithinLimits(qint64 width, qint64 height) const {
    return width > 0 && height > 0 && width <= m_limits.maxSide && height <= m_limits.maxSide &&
           width * height <= m_limits.maxPixels;
}

TLoadResult TGraphicExGraphic::AllocateImage(qint64 width, qint64 height, QImage::Format format,
                                             bool mapAhead) {
    if (!WithinLimits(width, height))
        return TLoadResult::Fail(TLoadFailure::InvalidGraphic,
                                 QStringLiteral("%1 x %2 pixels").arg(width).arg(height));
    m_image = NewBitmap(width, height, format, 0, mapAhead);
    if (m_image.isNull())
        return TLoadResult::Fail(TLoadFailure::OutOfMemory);
    return TLoadResult::Success();
}

QImage TGraphicExGraphic::NewBitmap(qint64 width, qint64 height, QImage::Format format,
                                    qsizetype slack, bool mapAhead) const {
    // With the default budget of 402,653,184 bytes, 12000 x 9000 pixels fit in grey (108,000,000
    // bytes) but not in RGB32 (432,000,000).
    const qint64 bytesPerPixel = format == QImage::Format_Grayscale8 ? 1 : 4;
    if (!WithinLimits(width, height) || width * height * bytesPerPixel > m_limits.maxBytes)
        return QImage();
    return ImageMemory::NewBitmap(int(width), int(height), format, slack, mapAhead);
}
