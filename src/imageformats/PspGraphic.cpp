// Paint Shop Pro reader, after the published file format description (major versions 3 to
// 19 share the block structure). The file keeps its raster layers, each with its colour
// channels and transparency mask; they are composed over white in "normal" mode with their
// opacity and visibility, which is what the program shows for a document page.
#include "PspGraphic.h"

#include <cstring>
#include <vector>

#include <zlib.h>

#include "ByteReader.h"

// Walks the tagged blocks of a Paint Shop Pro file with one shared cursor and paints its layers
// onto a white canvas. Decode takes block headers from Reader::nextBlock: the general attributes
// create the canvas, a palette block fills the colour table, and a layer bank holds nested layer
// and channel blocks. Channel data goes through unpack into byte planes, which are blended into
// m_image in file order. The attributes must therefore come before the layer bank, and the palette
// before the layers that index it. Each level ends by seeking to its block's end, so fields left
// unread do no harm.
const TGraphicClassInfo TPSPGraphic::ClassInfo{
    "TPSPGraphic", true, &TPSPGraphic::CanLoad,
    [] { return std::unique_ptr<TGraphicExGraphic>(new TPSPGraphic); }};

namespace {

// CanLoad compares the 25 visible characters and leaves out the terminating zero.
const char kSignature[] = "Paint Shop Pro Image File";

enum BlockId { GeneralAttributes = 0, ColorPalette = 2, LayerBank = 3, Layer = 4, Channel = 5 };
enum Compression { None = 0, Rle = 1, Lz77 = 2 };
enum BitmapType { ImageBitmap = 0, TransparencyMask = 1 };
enum ChannelType { Composite = 0, Red = 1, Green = 2, Blue = 3 };

// Filled from the general attributes block and then applied to every layer. The sizes are 64-bit
// so that products of width, height and depth are computed without int overflow.
struct Attributes {
    qint64 width = 0;
    qint64 height = 0;
    int compression = 0;
    int bitDepth = 0;
    bool greyscale = false;
};

// A header as nextBlock found it. The range from start to end is half open, and end serves as the
// limit for blocks nested inside.
struct Block {
    int id = -1;
    qint64 start = 0;  // first byte of the block's contents
    qint64 end = 0;    // one past its last byte
};

class Reader {
public:
    Reader(const uchar* data, qint64 size, int major) : r(data, size), m_major(major) {}

    // Reads the block header at the current position; false at the end or on damage.
    bool nextBlock(qint64 limit, Block& block) {
        // The shortest header takes 10 bytes: 4 for the marker, 2 for the id and 4 for the length.
        if (r.pos() + 10 > limit)
            return false;
        const uchar* id = r.bytes(4);
        if (!id || std::memcmp(id, "~BK\0", 4) != 0)
            return false;
        block.id = r.u16le();
        // This extra field makes the header 14 bytes long in version 3; without the read, the
        // wrong number would be taken as the length.
        if (m_major <= 3)
            r.u32le();  // initial data length, older versions only
        const quint32 length = r.u32le();
        block.start = r.pos();
        // The sum is 64-bit, so a length near 4 GiB cannot wrap round and pass the limit test
        // below.
        block.end = block.start + length;
        return r.ok() && block.end <= limit;
    }
    // Decode reads block contents through this same cursor, so nextBlock must be called with it
    // standing exactly on a header.
    TByteReader r;
    int m_major;
};

// Unpacks Paint Shop Pro's run-length code: n > 128 repeats the next byte n - 128 times,
// otherwise n literal bytes follow.
bool unpackRle(const uchar* src, qint64 srcLen, uchar* dst, qint64 length) {
    // With length 5, the bytes 131 7 2 9 8 unpack to 7 7 7 9 8: 131 repeats the 7 three times,
    // then 2 copies two literals. The value 128 itself still means 128 literals.
    qint64 in = 0, out = 0;
    while (out < length && in < srcLen) {
        const int n = src[in++];
        if (n > 128) {
            const qint64 count = n - 128;
            // A run that would pass the end of the plane is refused, not trimmed, so nothing is
            // written outside dst.
            if (in >= srcLen || out + count > length)
                return false;
            std::memset(dst + out, src[in++], size_t(count));
            out += count;
        } else {
            if (in + n > srcLen || out + n > length)
                return false;
            std::memcpy(dst + out, src + in, size_t(n));
            in += n;
            out += n;
        }
    }
    // Source that ends too early is a failure; source bytes left over once the plane is full are
    // ignored.
    return out == length;
}

// The caller sizes dst beforehand, and that size is the exact amount to be produced; the unpacked
// length stated in the file plays no part.
bool unpack(int compression, const uchar* src, qint64 srcLen, std::vector<uchar>& dst) {
    switch (compression) {
        case None:
            if (srcLen < qint64(dst.size()))
                return false;
            std::memcpy(dst.data(), src, dst.size());
            return true;
        case Rle:
            return unpackRle(src, srcLen, dst.data(), qint64(dst.size()));
        case Lz77: {
            // zlib takes the capacity in outLen and returns the count written there. A valid but
            // short stream also gives Z_OK, hence the second comparison.
            uLongf outLen = uLongf(dst.size());
            return uncompress(dst.data(), &outLen, src, uLong(srcLen)) == Z_OK &&
                   outLen == dst.size();
        }
    }
    return false;
}

// Right and bottom are exclusive. The subtraction is done in 64 bits, so extreme corners cannot
// overflow, but reversed ones give a negative size that the caller has to reject.
struct Rect {
    qint32 left = 0, top = 0, right = 0, bottom = 0;
    qint64 width() const { return qint64(right) - left; }
    qint64 height() const { return qint64(bottom) - top; }
};

Rect readRect(TByteReader& r) {
    Rect rect;
    // Coordinates are signed, as a layer may begin left of or above the canvas.
    rect.left = qint32(r.u32le());
    rect.top = qint32(r.u32le());
    rect.right = qint32(r.u32le());
    rect.bottom = qint32(r.u32le());
    return rect;
}

}  // namespace

bool TPSPGraphic::CanLoad(const uchar* data, qint64 size) {
    // The size test comes first because the comparison and the version bytes at 32 and 33 need
    // that much data.
    if (size < 37 || std::memcmp(data, kSignature, 25) != 0)
        return false;
    const int major = data[32] | (data[33] << 8);
    return major >= 3 && major <= 19;
}

// Succeeds for index 0 alone, since a document yields one composed image. CanLoad is repeated here
// so that the version bytes can be read directly.
TLoadResult TPSPGraphic::Decode(const uchar* data, qint64 size, int index) {
    if (index != 0 || !CanLoad(data, size))
        return TLoadResult::Fail(TLoadFailure::InvalidGraphic);
    const int major = data[32] | (data[33] << 8);
    Reader reader(data, size, major);
    TByteReader& r = reader.r;
    // The first block follows the 32-byte signature field and the 4 bytes of version numbers.
    r.seek(36);

    Attributes attr;
    bool haveAttributes = false;
    bool haveLayers = false;
    // Indices that the palette block does not define come out as opaque black.
    std::vector<quint32> palette(256, 0xFF000000u);
    Block block;
    while (reader.nextBlock(size, block)) {
        if (block.id == GeneralAttributes) {
            if (major >= 4)
                r.u32le();  // chunk size
            attr.width = qint32(r.u32le());
            attr.height = qint32(r.u32le());
            r.f64le();  // resolution
            r.u8();     // resolution unit
            attr.compression = r.u16le();
            attr.bitDepth = r.u16le();
            r.u16le();  // plane count
            r.u32le();  // colour count
            attr.greyscale = r.u8() != 0;
            if (!r.ok())
                return TLoadResult::Fail(TLoadFailure::CorruptData);
            haveAttributes = true;
            if (!WithinLimits(attr.width, attr.height))
                return TLoadResult::Fail(TLoadFailure::InvalidGraphic);
            if (attr.bitDepth != 1 && attr.bitDepth != 4 && attr.bitDepth != 8 &&
                attr.bitDepth != 24)
                return TLoadResult::Fail(TLoadFailure::UnsupportedColorDepth);
            if (attr.compression != None && attr.compression != Rle && attr.compression != Lz77)
                return TLoadResult::Fail(TLoadFailure::InvalidGraphic);
            // Uncompressed layers must fit; the codes shrink at most by about 1000:1.
            if (attr.width * attr.height * (attr.bitDepth == 24 ? 3 : 1) > size * 1100)
                return TLoadResult::Fail(TLoadFailure::CorruptData);
            if (TLoadResult res = AllocateImage(attr.width, attr.height); !res)
                return res;
            // White is the base the layers are blended over, and it stays wherever none of them
            // covers the page.
            m_image.fill(0xFFFFFFFFu);
        } else if (block.id == ColorPalette) {
            if (major >= 4)
                r.u32le();
            // The table has 256 entries, so a larger count is cut here and the seek at the end of
            // the block passes over the rest.
            const quint32 count = std::min<quint32>(r.u32le(), 256);
            for (quint32 i = 0; i < count; ++i) {
                const uchar* e = r.bytes(4);
                if (!e)
                    return TLoadResult::Fail(TLoadFailure::CorruptData);
                // Entries are stored blue, green, red and an unused byte: 10 20 30 00 in hex
                // becomes 0xFF302010.
                palette[i] = 0xFF000000u | (quint32(e[2]) << 16) | (quint32(e[1]) << 8) | e[0];
            }
        } else if (block.id == LayerBank) {
            // Layers cannot be read without the canvas, bit depth and compression from the
            // attributes.
            if (!haveAttributes)
                return TLoadResult::Fail(TLoadFailure::InvalidGraphic);
            haveLayers = true;
            Block layer;
            // The bank's end is the limit here, so a nested layer cannot reach into the block that
            // follows.
            while (reader.nextBlock(block.end, layer)) {
                if (layer.id != Layer) {
                    r.seek(layer.end);
                    continue;
                }
                // Layer information.
                qint64 infoEnd = 0;
                if (major >= 4) {
                    const qint64 infoStart = r.pos();
                    // The chunk size counts from its own first byte, so infoEnd is right even when
                    // later versions add fields that are not read here.
                    infoEnd = infoStart + r.u32le();
                    r.skip(r.u16le());  // name
                } else {
                    r.skip(256);  // fixed-size name
                }
                const int layerType = r.u8();
                const Rect imageRect = readRect(r);
                // This is the area whose pixels are stored; it gives both the plane size and the
                // layer's place on the canvas.
                const Rect savedRect = readRect(r);
                const int opacity = r.u8();
                r.u8();  // blend mode: every layer is drawn in normal mode
                const bool visible = r.u8() != 0;
                int channelCount = 0;
                if (major >= 4) {
                    r.seek(infoEnd);
                    const qint64 bitmapStart = r.pos();
                    const qint64 bitmapEnd = bitmapStart + r.u32le();
                    r.u16le();  // bitmap count
                    channelCount = r.u16le();
                    r.seek(bitmapEnd);
                } else {
                    // Version 3 has no chunk sizes to jump by, so these 79 bytes must be counted
                    // exactly to arrive at the channel count.
                    r.skip(2 + 32 + 3 + 2 +
                           40);  // protection, group, mask rects and flags, blend ranges
                    r.u16le();
                    channelCount = r.u16le();
                }
                if (!r.ok() || r.pos() > layer.end)
                    return TLoadResult::Fail(TLoadFailure::CorruptData);
                Q_UNUSED(imageRect);
                const qint64 w = savedRect.width();
                const qint64 h = savedRect.height();
                // A layer may hang over the canvas, but not beyond about twice its size; this also
                // bounds the planes allocated below.
                if (w < 0 || h < 0 || w > attr.width * 2 + 2 || h > attr.height * 2 + 2)
                    return TLoadResult::Fail(TLoadFailure::CorruptData);
                const int bits = attr.bitDepth == 24 ? 8 : attr.bitDepth;
                // Rows are padded to 4 bytes: 10 pixels of 4 bits are 40 bits, which take 8 bytes.
                // A 24-bit image is stored as separate 8-bit planes.
                const qint64 stride = ((w * bits + 31) / 32) * 4;
                // A plane left empty means that the channel was absent, which the drawing code
                // tests for.
                std::vector<std::vector<uchar>> planes(4);  // composite/red, green, blue, mask
                for (int c = 0; c < channelCount; ++c) {
                    Block channel;
                    if (!reader.nextBlock(layer.end, channel))
                        return TLoadResult::Fail(TLoadFailure::CorruptData);
                    if (channel.id != Channel) {
                        r.seek(channel.end);
                        continue;
                    }
                    qint64 chunkEnd = 0;
                    if (major >= 4)
                        chunkEnd = channel.start + r.u32le();
                    const quint32 packed = r.u32le();
                    r.u32le();  // unpacked length
                    const int bitmapType = r.u16le();
                    const int channelType = r.u16le();
                    if (major >= 4)
                        r.seek(chunkEnd);
                    const uchar* src = r.bytes(packed);
                    if (!src || r.pos() > channel.end)
                        return TLoadResult::Fail(TLoadFailure::CorruptData);
                    int slot = -1;
                    // Composite and red share slot 0, as an image uses one or the other; green (2)
                    // goes to slot 1 and blue (3) to slot 2.
                    if (bitmapType == ImageBitmap && channelType <= Blue)
                        slot = channelType == Composite ? 0 : channelType - 1;
                    else if (bitmapType == TransparencyMask)
                        slot = 3;
                    if (slot >= 0 && w > 0 && h > 0) {
                        // The mask has 8 bits per pixel whatever the image depth: at 10 pixels
                        // wide, a 1-bit image has rows of 4 bytes and its mask rows of 12.
                        const qint64 planeStride = slot == 3 ? ((w * 8 + 31) / 32) * 4 : stride;
                        std::vector<uchar>& plane = planes[size_t(slot)];
                        plane.assign(size_t(planeStride * h), 0);
                        if (!unpack(attr.compression, src, packed, plane))
                            return TLoadResult::Fail(TLoadFailure::CorruptData);
                    }
                    r.seek(channel.end);
                }
                // Done before the layer can be skipped, so that the next nextBlock call starts on
                // a header.
                r.seek(layer.end);
                // Only raster layers of colour carry pixels; vector and adjustment layers
                // have no bitmap of their own here.
                const bool colour =
                    attr.bitDepth == 24
                        ? !planes[0].empty() && !planes[1].empty() && !planes[2].empty()
                        : !planes[0].empty();
                // Hidden layers are dropped only now, after unpacking, so damaged channel data in
                // them still fails the load. A layer with an empty rectangle has no planes and
                // ends here too.
                if (!visible || layerType > 2 || !colour)
                    continue;
                const qint64 maskStride = ((w * 8 + 31) / 32) * 4;
                for (qint64 y = 0; y < h; ++y) {
                    // Rows and columns outside the canvas are skipped one by one, which clips
                    // layers with negative or oversized positions.
                    const qint64 iy = savedRect.top + y;
                    if (iy < 0 || iy >= attr.height)
                        continue;
                    quint32* d = reinterpret_cast<quint32*>(m_image.scanLine(int(iy)));
                    for (qint64 x = 0; x < w; ++x) {
                        const qint64 ix = savedRect.left + x;
                        if (ix < 0 || ix >= attr.width)
                            continue;
                        quint32 rgb;
                        if (attr.bitDepth == 24) {
                            const size_t at = size_t(y * stride + x);
                            rgb = (quint32(planes[0][at]) << 16) | (quint32(planes[1][at]) << 8) |
                                  planes[2][at];
                        } else {
                            // The leftmost pixel sits in the highest bits: a 4-bit byte 0xA5 gives
                            // index 10, then 5.
                            const uchar* row = planes[0].data() + y * stride;
                            int v;
                            if (bits == 8)
                                v = row[x];
                            else if (bits == 4)
                                v = (row[x >> 1] >> (x & 1 ? 0 : 4)) & 0x0F;
                            else
                                v = (row[x >> 3] >> (7 - (x & 7))) & 1;
                            // 8-bit grey needs no palette: 0x80 becomes 0x808080. Grey images of 1
                            // or 4 bits still look their values up.
                            rgb = attr.greyscale && bits == 8 ? quint32(v) * 0x010101u
                                                              : palette[size_t(v)] & 0xFFFFFF;
                        }
                        // Layer opacity and mask multiply: 128 with a mask value of 128 gives 128
                        // * 128 / 255 = 64. Without a mask the opacity stands alone.
                        int alpha = opacity;
                        if (!planes[3].empty())
                            alpha = alpha * planes[3][size_t(y * maskStride + x)] / 255;
                        if (alpha >= 255) {
                            d[ix] = 0xFF000000u | rgb;
                        } else if (alpha > 0) {
                            const quint32 under = d[ix];
                            auto mix = [alpha](quint32 top, quint32 bottom) {
                                // Adding 127 rounds to nearest: 200 over 255 at alpha 128 is
                                // (25600 + 32385 + 127) / 255 = 227. Alpha lies between 1 and 254
                                // here, so the unsigned arithmetic cannot go below zero.
                                return (top * alpha + bottom * (255 - alpha) + 127) / 255;
                            };
                            d[ix] = 0xFF000000u |
                                    (mix((rgb >> 16) & 0xFF, (under >> 16) & 0xFF) << 16) |
                                    (mix((rgb >> 8) & 0xFF, (under >> 8) & 0xFF) << 8) |
                                    mix(rgb & 0xFF, under & 0xFF);
                        }
                    }
                }
            }
        }
        // Puts the cursor on the next header whatever was read of this block, which is also how
        // blocks with other ids are passed over.
        if (!r.seek(block.end))
            return TLoadResult::Fail(TLoadFailure::CorruptData);
    }
    if (!haveAttributes)
        return TLoadResult::Fail(TLoadFailure::InvalidGraphic);
    // A layer bank without drawable layers still counts and gives a white page; a file with no
    // bank at all is refused.
    if (!haveLayers)
        return TLoadResult::Fail(TLoadFailure::CorruptData);
    if (r.pos() < size && size - r.pos() >= 4 && std::memcmp(data + r.pos(), "~BK\0", 4) == 0)
        return TLoadResult::Fail(TLoadFailure::CorruptData);  // a block cut short
    return TLoadResult::Success();
}
