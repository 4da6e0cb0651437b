// GIF decoder on giflib. Frames are composed on the logical screen as an animation shows
// them (transparency and disposal), so frame n looks as it would when the animation
// reaches it. The records are walked by hand so that every frame's size is checked before
// its buffer is allocated and frames after the wanted one are counted without decoding.
#include "GifGraphic.h"

#include <algorithm>
#include <cstring>
#include <vector>

#include <gif_lib.h>

// Decodes one GIF frame by playing the animation up to it. giflib pulls its bytes from memory
// through readData, and Decode walks the records in file order. A control extension sets the
// transparency and disposal of the image that follows; that image is painted onto a shared canvas,
// and its disposal waits until the next one is about to be painted. Frames after the wanted one
// are only counted, so the canvas keeps the wanted picture while the total becomes known.
const TGraphicClassInfo TGIFGraphic::ClassInfo{
    "TGIFGraphic", true, &TGIFGraphic::CanLoad,
    [] { return std::unique_ptr<TGraphicExGraphic>(new TGIFGraphic); }};

// The length is tested first, so the comparison stays within the buffer. The version digits after
// the three letters are not looked at.
bool TGIFGraphic::CanLoad(const uchar* data, qint64 size) {
    return size >= 23 && std::memcmp(data, "GIF", 3) == 0;
}

namespace {

struct Source {
    const uchar* data;
    qint64 size;
    qint64 pos;
};

// UserData is the Source handed to DGifOpen, so that object must live as long as the handle. At
// the end of the data fewer bytes than asked for are returned, which giflib reports as a read
// error.
int readData(GifFileType* gif, GifByteType* out, int length) {
    auto* src = static_cast<Source*>(gif->UserData);
    const qint64 n = std::min<qint64>(length, src->size - src->pos);
    if (n > 0) {
        std::memcpy(out, src->data + src->pos, size_t(n));
        src->pos += n;
    }
    return int(std::max<qint64>(n, 0));
}

// Lets unique_ptr close the handle on each way out of Decode, including the early failures. The
// closing error is dropped, since the result is settled by then.
struct GifCloser {
    void operator()(GifFileType* gif) const {
        int error = 0;
        DGifCloseFile(gif, &error);
    }
};

// Blank canvas: the page's paper, where no frame has painted yet.
constexpr quint32 kCanvas = 0xFFFFFFFFu;

}  // namespace

TLoadResult TGIFGraphic::Decode(const uchar* data, qint64 size, int index) {
    if (!CanLoad(data, size))
        return TLoadResult::Fail(TLoadFailure::InvalidGraphic);
    // Declared before the handle, so it is destroyed after it.
    Source src{data, size, 0};
    int error = 0;
    std::unique_ptr<GifFileType, GifCloser> gif(DGifOpen(&src, readData, &error));
    if (!gif)
        return TLoadResult::Fail(TLoadFailure::InvalidGraphic,
                                 QString::fromLatin1(GifErrorString(error)));
    auto fail = [&](TLoadFailure kind) {
        return TLoadResult::Fail(kind, QString::fromLatin1(GifErrorString(gif->Error)));
    };

    const int screenW = gif->SWidth;
    const int screenH = gif->SHeight;
    bool canvasReady = false;
    std::vector<quint32> previous;  // canvas before a frame with "restore to previous"
    std::vector<GifByteType> row;
    bool grey8 = false;
    int frame = 0;
    // -1 means no transparent colour, the value giflib uses as well. This and the disposal apply
    // to one image and are reset after it.
    int transparent = -1;
    int disposal = 0;
    // Disposal of the frame just drawn, applied before the next one is drawn.
    int pendingDisposal = 0;
    QRect pendingRect;

    for (;;) {
        GifRecordType type;
        if (DGifGetRecordType(gif.get(), &type) == GIF_ERROR)
            return fail(TLoadFailure::CorruptData);
        if (type == TERMINATE_RECORD_TYPE)
            break;
        if (type == EXTENSION_RECORD_TYPE) {
            int code = 0;
            GifByteType* ext = nullptr;
            if (DGifGetExtension(gif.get(), &code, &ext) == GIF_ERROR)
                return fail(TLoadFailure::CorruptData);
            if (code == GRAPHICS_EXT_FUNC_CODE && ext && ext[0] >= 4) {
                GraphicsControlBlock gcb;
                DGifExtensionToGCB(ext[0], ext + 1, &gcb);
                // Held until the next image record, which may come after further extensions.
                transparent = gcb.TransparentColor;
                disposal = gcb.DisposalMode;
            }
            // The remaining sub-blocks must be read up to the null block; otherwise the next
            // record type would be taken from the middle of this extension.
            while (ext) {
                if (DGifGetExtensionNext(gif.get(), &ext) == GIF_ERROR)
                    return fail(TLoadFailure::CorruptData);
            }
            continue;
        }
        if (type != IMAGE_DESC_RECORD_TYPE)
            continue;
        if (DGifGetImageDesc(gif.get()) == GIF_ERROR)
            return fail(TLoadFailure::CorruptData);
        const GifImageDesc& desc = gif->Image;

        // The canvas must not change once the wanted frame is on it, so this branch comes before
        // the disposal and painting steps.
        if (frame > index) {
            // Past the wanted frame: count it, skip its data undecoded.
            GifByteType* block = nullptr;
            int codeSize = 0;
            if (DGifGetCode(gif.get(), &codeSize, &block) == GIF_ERROR)
                return fail(TLoadFailure::CorruptData);
            while (block) {
                if (DGifGetCodeNext(gif.get(), &block) == GIF_ERROR)
                    return fail(TLoadFailure::CorruptData);
            }
            ++frame;
            transparent = -1;
            disposal = 0;
            continue;
        }

        const ColorMapObject* map = desc.ColorMap ? desc.ColorMap : gif->SColorMap;
        // The canvas is made once, at the first image, because a missing screen size can be filled
        // in only from that image's position and size.
        if (!canvasReady) {
            // A zero logical screen takes the first frame's size.
            const int w = screenW > 0 ? screenW : desc.Left + desc.Width;
            const int h = screenH > 0 ? screenH : desc.Top + desc.Height;
            // LZW packs at most a few thousand pixels into one byte.
            if (!WithinLimits(w, h) || qint64(w) * h > size * 4096)
                return TLoadResult::Fail(TLoadFailure::CorruptData);
            // The usual page: one opaque frame over the whole screen, in grey when asked for.
            // It paints every pixel, so the canvas needs no paper first.
            const bool covers = desc.Left == 0 && desc.Top == 0 && desc.Width == w &&
                                desc.Height == h && transparent < 0 && index == 0;
            // Grey storage is limited to a request for frame 0, so no later frame is composed on
            // it. The disposal and snapshot code below treats the canvas as 32-bit pixels and
            // relies on this.
            grey8 =
                covers && PreferGrayscale8() && map &&
                std::all_of(map->Colors, map->Colors + map->ColorCount, [](const GifColorType& c) {
                    return c.Red == c.Green && c.Green == c.Blue;
                });
            if (TLoadResult res =
                    AllocateImage(w, h, grey8 ? QImage::Format_Grayscale8 : QImage::Format_RGB32);
                !res)
                return res;
            if (!covers)
                m_image.fill(kCanvas);
            canvasReady = true;
        }
        // Multiplied in 64 bits and checked for each composed frame, as a frame may be larger than
        // the screen. A file of 1000 bytes may claim up to 4,096,000 pixels, so 2000 by 2000
        // passes.
        const qint64 framePixels = qint64(desc.Width) * desc.Height;
        if (desc.Width <= 0 || desc.Height <= 0 || !WithinLimits(desc.Width, desc.Height) ||
            framePixels > size * 4096)
            return TLoadResult::Fail(TLoadFailure::CorruptData);

        // Apply the previous frame's disposal.
        if (pendingDisposal == DISPOSE_BACKGROUND) {
            // The rectangle is clipped because a frame may reach beyond the canvas. With no
            // overlap it is empty and the loop does not run.
            const QRect r = pendingRect.intersected(m_image.rect());
            for (int y = r.top(); y <= r.bottom(); ++y) {
                quint32* line = reinterpret_cast<quint32*>(m_image.scanLine(y));
                // QRect's right edge is inclusive, hence the + 1: left 10 and width 5 give right
                // 14, and columns 10 to 14 are filled.
                std::fill(line + r.left(), line + r.right() + 1, kCanvas);
            }
        } else if (pendingDisposal == DISPOSE_PREVIOUS && !previous.empty()) {
            std::memcpy(m_image.bits(), previous.data(), previous.size() * 4);
        }
        // The copy is taken after the previous disposal and before painting, so it holds exactly
        // what this frame covers. The wanted frame needs no copy, as nothing is composed after it.
        if (disposal == DISPOSE_PREVIOUS && frame < index) {
            const quint32* bits = reinterpret_cast<const quint32*>(m_image.constBits());
            previous.assign(bits, bits + m_image.sizeInBytes() / 4);
        }

        quint32 palette[256];
        // The table is filled to 256 entries because a pixel index is a whole byte. Indices beyond
        // the colour map, or all of them when there is no map, show opaque black.
        for (int i = 0; i < 256; ++i) {
            if (map && i < map->ColorCount) {
                const GifColorType& c = map->Colors[i];
                palette[i] =
                    0xFF000000u | (quint32(c.Red) << 16) | (quint32(c.Green) << 8) | c.Blue;
            } else {
                palette[i] = 0xFF000000u;
            }
        }
        // Row by row straight onto the canvas: no buffer the size of the frame.
        try {
            row.resize(size_t(desc.Width));
        } catch (const std::bad_alloc&) {
            return TLoadResult::Fail(TLoadFailure::OutOfMemory);
        }
        const QRect frameRect(desc.Left, desc.Top, desc.Width, desc.Height);
        // Clips painting to the canvas: a frame at left 90 and width 20 on a canvas 100 wide
        // paints its first 10 columns.
        const QRect visible = frameRect.intersected(m_image.rect());
        auto paintRow = [&](int frameY) {
            const int y = desc.Top + frameY;
            // A row outside the canvas is dropped only after it was decoded, since the decoder has
            // to pass through the frame's rows in sequence.
            if (y < visible.top() || y > visible.bottom())
                return;
            const GifByteType* in = row.data() + (visible.left() - desc.Left);
            if (grey8) {
                uchar* d = m_image.scanLine(y) + visible.left();
                // The colours are known to be grey here, so the low byte of the palette entry is
                // the grey value.
                for (int x = 0; x < visible.width(); ++x)
                    d[x] = uchar(palette[in[x]]);
                return;
            }
            quint32* d = reinterpret_cast<quint32*>(m_image.scanLine(y)) + visible.left();
            if (transparent < 0) {
                for (int x = 0; x < visible.width(); ++x)
                    d[x] = palette[in[x]];
            } else {
                for (int x = 0; x < visible.width(); ++x) {
                    // A transparent pixel leaves what earlier frames or the paper put there.
                    if (in[x] != transparent)
                        d[x] = palette[in[x]];
                }
            }
        };
        if (desc.Interlace) {
            // Interlaced rows arrive in four passes that together cover each row once. For a
            // height of 10 the order is 0, 8, then 4, then 2, 6, then 1, 3, 5, 7, 9.
            static const int offsets[4] = {0, 4, 2, 1};
            static const int steps[4] = {8, 8, 4, 2};
            for (int pass = 0; pass < 4; ++pass) {
                for (int y = offsets[pass]; y < desc.Height; y += steps[pass]) {
                    if (DGifGetLine(gif.get(), row.data(), desc.Width) == GIF_ERROR)
                        return fail(TLoadFailure::CorruptData);
                    paintRow(y);
                }
            }
        } else {
            for (int y = 0; y < desc.Height; ++y) {
                if (DGifGetLine(gif.get(), row.data(), desc.Width) == GIF_ERROR)
                    return fail(TLoadFailure::CorruptData);
                paintRow(y);
            }
        }
        // The disposal and its rectangle are carried over to the next frame, and the per-image
        // values are reset so that an image without its own control block does not inherit them.
        pendingDisposal = disposal;
        pendingRect = frameRect;
        transparent = -1;
        disposal = 0;
        ++frame;
    }
    // Set after the end record is reached, so a file that breaks off earlier fails without storing
    // a count.
    m_imageCount = frame;
    if (frame == 0)
        return TLoadResult::Fail(TLoadFailure::InvalidGraphic);
    // Whether the wanted frame exists is known only now, after the walk; the count has already
    // been stored.
    if (index >= frame)
        return TLoadResult::Fail(TLoadFailure::InvalidGraphic);
    return TLoadResult::Success();
}
