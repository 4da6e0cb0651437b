// PNG decoder on libpng, reading straight into the bitmap's scan lines.
#include "PngGraphic.h"

#include <csetjmp>
#include <cstring>
#include <vector>

#include <png.h>

#include "ImageMemory.h"

const TGraphicClassInfo TPNGGraphic::ClassInfo{
    "TPNGGraphic", true, &TPNGGraphic::CanLoad,
    [] { return std::unique_ptr<TGraphicExGraphic>(new TPNGGraphic); }};

bool TPNGGraphic::CanLoad(const uchar* data, qint64 size) {
    static const uchar signature[8] = {0x89, 0x50, 0x4E, 0x47, 0x0D, 0x0A, 0x1A, 0x0A};
    return size >= 18 && std::memcmp(data, signature, 8) == 0;
}

namespace {

struct Source {
    const uchar* data;
    qint64 size;
    qint64 pos;
    char message[256];
};

void readData(png_structp png, png_bytep out, size_t length) {
    auto* src = static_cast<Source*>(png_get_io_ptr(png));
    if (qint64(length) > src->size - src->pos)
        png_error(png, "Read beyond end of data");
    std::memcpy(out, src->data + src->pos, length);
    src->pos += qint64(length);
}

void onError(png_structp png, png_const_charp message) {
    auto* src = static_cast<Source*>(png_get_error_ptr(png));
    std::snprintf(src->message, sizeof src->message, "%s", message);
    png_longjmp(png, 1);
}

void onWarning(png_structp, png_const_charp) {}

}  // namespace

TLoadResult TPNGGraphic::Decode(const uchar* data, qint64 size, int index) {
    if (index != 0 || !CanLoad(data, size))
        return TLoadResult::Fail(TLoadFailure::InvalidGraphic);
    Source src{data, size, 0, {}};
    png_structp png = png_create_read_struct(PNG_LIBPNG_VER_STRING, &src, onError, onWarning);
    if (!png)
        return TLoadResult::Fail(TLoadFailure::OutOfMemory);
    png_infop info = png_create_info_struct(png);
    if (!info) {
        png_destroy_read_struct(&png, nullptr, nullptr);
        return TLoadResult::Fail(TLoadFailure::OutOfMemory);
    }
    // Allocated before setjmp so that a jump never skips a destructor.
    std::vector<png_bytep> rows;
    volatile int failure = 0;  // 1 too big for the file, 2 out of memory

    if (setjmp(png_jmpbuf(png))) {
        png_destroy_read_struct(&png, &info, nullptr);
        m_image = QImage();
        const QString text = QString::fromLocal8Bit(src.message);
        if (text.contains(QLatin1String("memory"), Qt::CaseInsensitive))
            return TLoadResult::Fail(TLoadFailure::OutOfMemory, text);
        return TLoadResult::Fail(TLoadFailure::PngError, text);
    }
    png_set_read_fn(png, &src, readData);
    png_set_user_limits(png, png_uint_32(Limits().maxSide), png_uint_32(Limits().maxSide));
    png_read_info(png, info);

    png_uint_32 width = 0, height = 0;
    int bitDepth = 0, colorType = 0, interlace = 0;
    png_get_IHDR(png, info, &width, &height, &bitDepth, &colorType, &interlace, nullptr, nullptr);
    const qint64 rawBytes = qint64(png_get_rowbytes(png, info)) * height;
    // Deflate cannot shrink data by more than about 1032:1.
    if (!WithinLimits(width, height) || rawBytes > size * 1032 + 65536)
        failure = 1;
    // A grey page without transparency can stay one byte per pixel.
    const bool grey8 = PreferGrayscale8() && colorType == PNG_COLOR_TYPE_GRAY &&
                       !png_get_valid(png, info, PNG_INFO_tRNS);
    if (!failure) {
        png_set_expand(png);
        png_set_strip_16(png);
        // Alpha plays no part in drawing: the stored colour is shown.
        png_set_strip_alpha(png);
        if (!grey8) {
            png_set_gray_to_rgb(png);
            png_set_bgr(png);
            png_set_filler(png, 0xFF, PNG_FILLER_AFTER);
        }
        png_set_interlace_handling(png);
        png_read_update_info(png, info);
        m_image = ImageMemory::NewBitmap(int(width), int(height),
                                         grey8 ? QImage::Format_Grayscale8 : QImage::Format_RGB32);
        if (m_image.isNull()) {
            failure = 2;
        } else {
            rows.resize(height);
            for (png_uint_32 y = 0; y < height; ++y)
                rows[y] = m_image.scanLine(int(y));
            png_read_image(png, rows.data());
            png_read_end(png, nullptr);
        }
    }
    png_destroy_read_struct(&png, &info, nullptr);
    if (failure) {
        m_image = QImage();
        return TLoadResult::Fail(failure == 2 ? TLoadFailure::OutOfMemory
                                              : TLoadFailure::CorruptData);
    }
    return TLoadResult::Success();
}
