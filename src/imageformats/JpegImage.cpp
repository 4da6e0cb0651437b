// JPEG decoder on libjpeg-turbo. Errors leave through longjmp from libjpeg's error handler
// back into Decode, which owns no C++ objects with destructors between setjmp and the jump.
#include "JpegImage.h"

#include <csetjmp>
#include <cstdio>

#include <jerror.h>
#include <jpeglib.h>
#include <libexif/exif-data.h>

#include "ImageMemory.h"
#include "ImageOrientation.h"

const TGraphicClassInfo TgexJpegImage::ClassInfo{
    "TgexJpegImage", true, &TgexJpegImage::CanLoad,
    [] { return std::unique_ptr<TGraphicExGraphic>(new TgexJpegImage); }};

bool TgexJpegImage::CanLoad(const uchar* data, qint64 size) {
    return size >= 13 && data[0] == 0xFF && data[1] == 0xD8;
}

namespace {

struct ErrorManager {
    jpeg_error_mgr pub;
    std::jmp_buf jump;
    char message[JMSG_LENGTH_MAX];
    bool truncated;
};

void errorExit(j_common_ptr cinfo) {
    auto* err = reinterpret_cast<ErrorManager*>(cinfo->err);
    (*cinfo->err->format_message)(cinfo, err->message);
    std::longjmp(err->jump, 1);
}

void emitMessage(j_common_ptr cinfo, int level) {
    auto* err = reinterpret_cast<ErrorManager*>(cinfo->err);
    // A file cut short is a failure; libjpeg would otherwise pad it with grey.
    if (level < 0 && cinfo->err->msg_code == JWRN_JPEG_EOF)
        err->truncated = true;
}

int exifOrientation(jpeg_decompress_struct& cinfo) {
    for (jpeg_saved_marker_ptr m = cinfo.marker_list; m; m = m->next) {
        if (m->marker != JPEG_APP0 + 1 || m->data_length < 6 || memcmp(m->data, "Exif\0\0", 6) != 0)
            continue;
        ExifData* exif = exif_data_new_from_data(m->data, m->data_length);
        if (!exif)
            return 0;
        int value = 0;
        if (ExifEntry* e = exif_data_get_entry(exif, EXIF_TAG_ORIENTATION);
            e && e->format == EXIF_FORMAT_SHORT && e->components >= 1 && e->size >= 2)
            value = exif_get_short(e->data, exif_data_get_byte_order(exif));
        exif_data_unref(exif);
        return value >= 1 && value <= 8 ? value : 0;
    }
    return 0;
}

}  // namespace

TLoadResult TgexJpegImage::Decode(const uchar* data, qint64 size, int index) {
    if (index != 0 || !CanLoad(data, size))
        return TLoadResult::Fail(TLoadFailure::InvalidGraphic);

    jpeg_decompress_struct cinfo;
    ErrorManager err;
    cinfo.err = jpeg_std_error(&err.pub);
    err.pub.error_exit = errorExit;
    err.pub.emit_message = emitMessage;
    err.truncated = false;
    err.message[0] = 0;
    // Set before setjmp and read after a jump: volatile keeps them out of registers.
    volatile int failure = 0;  // 0 none, 1 decoder error, 2 out of memory, 3 too big, 4 depth

    if (setjmp(err.jump)) {
        jpeg_destroy_decompress(&cinfo);
        m_image = QImage();
        return TLoadResult::Fail(TLoadFailure::JpegError, QString::fromLocal8Bit(err.message));
    }
    jpeg_create_decompress(&cinfo);
    jpeg_mem_src(&cinfo, data, static_cast<unsigned long>(size));
    jpeg_save_markers(&cinfo, JPEG_APP0 + 1, 0xFFFF);
    jpeg_read_header(&cinfo, TRUE);

    m_orientation = exifOrientation(cinfo);
    // The inverse DCT can deliver the page at 1/2, 1/4 or 1/8 of its size directly.
    // A page turned by its EXIF orientation must have whole blocks on each side it flips:
    // the part-filled last block would otherwise land at the start, shifting the picture.
    const bool turned = AutoCorrectOrientation() &&
                        (m_orientation == 3 || m_orientation == 6 || m_orientation == 8);
    const bool flipsX = turned && m_orientation != 6;
    const bool flipsY = turned && m_orientation != 8;
    auto wholeBlocks = [&](unsigned divisor) {
        return (!flipsX || cinfo.image_width % divisor == 0) &&
               (!flipsY || cinfo.image_height % divisor == 0);
    };
    int reduction = 1;
    while (reduction * 2 <= std::min(MaxReduction(), 8) && wholeBlocks(unsigned(reduction * 2)))
        reduction *= 2;
    cinfo.scale_num = 1;
    cinfo.scale_denom = unsigned(reduction);
    const bool cmyk = cinfo.jpeg_color_space == JCS_CMYK || cinfo.jpeg_color_space == JCS_YCCK;
    if (cinfo.num_components != 1 && cinfo.num_components != 3 && !cmyk) {
        failure = 4;
    } else {
        const bool grey8 = cinfo.num_components == 1 && PreferGrayscale8();
        cinfo.out_color_space = cmyk ? JCS_CMYK : grey8 ? JCS_GRAYSCALE : JCS_EXT_BGRX;
        jpeg_calc_output_dimensions(&cinfo);
        // Every 8 x 8 luminance block costs at least one bit of entropy data, so a header that
        // claims far more blocks than the file can hold is refused before allocating.
        const qint64 blocks =
            ((qint64(cinfo.image_width) + 7) / 8) * ((qint64(cinfo.image_height) + 7) / 8);
        if (!WithinLimits(cinfo.image_width, cinfo.image_height) || blocks > size * 8 + 1024) {
            failure = 3;
        } else {
            m_image = NewBitmap(cinfo.output_width, cinfo.output_height,
                                grey8 ? QImage::Format_Grayscale8 : QImage::Format_RGB32);
            if (m_image.isNull())
                failure = 2;
        }
    }
    if (failure) {
        jpeg_destroy_decompress(&cinfo);
        return TLoadResult::Fail(failure == 2   ? TLoadFailure::OutOfMemory
                                 : failure == 3 ? TLoadFailure::CorruptData
                                                : TLoadFailure::UnsupportedColorDepth);
    }

    jpeg_start_decompress(&cinfo);
    // Adobe writes CMYK inverted; the others store ink amounts.
    const bool inverted = cinfo.saw_Adobe_marker;
    while (cinfo.output_scanline < cinfo.output_height) {
        uchar* line = m_image.scanLine(int(cinfo.output_scanline));
        JSAMPROW row = line;
        jpeg_read_scanlines(&cinfo, &row, 1);
        if (cmyk) {
            // Four bytes per pixel in place: C M Y K becomes B G R X.
            for (int x = 0; x < m_image.width(); ++x) {
                uchar* p = line + 4 * x;
                int c = p[0], m = p[1], y = p[2], k = p[3];
                if (!inverted) {
                    c = 255 - c;
                    m = 255 - m;
                    y = 255 - y;
                    k = 255 - k;
                }
                p[0] = uchar(y * k / 255);
                p[1] = uchar(m * k / 255);
                p[2] = uchar(c * k / 255);
                p[3] = 0xFF;
            }
        }
        if (err.truncated)
            break;
    }
    const bool truncated = err.truncated;
    if (!truncated)
        jpeg_finish_decompress(&cinfo);
    jpeg_destroy_decompress(&cinfo);
    if (truncated) {
        m_image = QImage();
        return TLoadResult::Fail(TLoadFailure::JpegError,
                                 QStringLiteral("Premature end of JPEG file"));
    }
    QSize fullSize(int(cinfo.image_width), int(cinfo.image_height));
    if (AutoCorrectOrientation() &&
        (m_orientation == 3 || m_orientation == 6 || m_orientation == 8)) {
        m_image = ImageOrientation::Upright(m_image, m_orientation);
        if (m_orientation != 3)
            fullSize.transpose();
    }
    m_reduction = reduction;
    m_fullSize = fullSize;
    return TLoadResult::Success();
}
