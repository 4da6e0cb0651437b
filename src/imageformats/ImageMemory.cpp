#include "ImageMemory.h"

#include <atomic>
#include <cstdint>
#include <cstdlib>
#include <limits>
#include <new>
#include <system_error>
#include <thread>

#if defined(__linux__)
#include <sys/mman.h>
#endif

namespace ImageMemory {

namespace {

// Below this the faults cost less than starting a thread.
constexpr qsizetype kAheadThreshold = qsizetype(4) << 20;

// The bitmap's memory and the thread mapping it in. Whichever of the two finishes last (the
// thread, or the last QImage letting go) frees it, so letting go of a bitmap never waits for
// the thread: a decode that fails early returns at once.
struct Block {
    enum State { Mapping, Mapped, Released };
    void* memory = nullptr;
    std::thread ahead;
    std::atomic<int> state{Mapped};
};

void destroy(Block* block) {
    std::free(block->memory);
    delete block;
}

void mapAheadOf(Block* block, qsizetype bytes) {
    auto* bits = static_cast<uchar*>(block->memory);
    Populate(bits, bits + bytes, true);
    if (block->state.exchange(Block::Mapped) == Block::Released)
        destroy(block);
}

void release(void* info) {
    auto* block = static_cast<Block*>(info);
    if (block->ahead.joinable())
        block->ahead.detach();
    if (block->state.exchange(Block::Released) != Block::Mapping)
        destroy(block);
}

}  // namespace

void Populate(const uchar* begin, const uchar* end, bool forWriting) {
#if defined(__linux__)
    // MADV_POPULATE_READ and MADV_POPULATE_WRITE, Linux 5.14.
    constexpr int kPopulateRead = 22, kPopulateWrite = 23;
    constexpr uintptr_t kPage = 4096;
    const uintptr_t lo = (uintptr_t(begin) + kPage - 1) & ~(kPage - 1);
    const uintptr_t hi = uintptr_t(end) & ~(kPage - 1);
    if (hi > lo)
        madvise(reinterpret_cast<void*>(lo), hi - lo, forWriting ? kPopulateWrite : kPopulateRead);
#else
    Q_UNUSED(begin);
    Q_UNUSED(end);
    Q_UNUSED(forWriting);
#endif
}

QImage NewBitmap(int width, int height, QImage::Format format, qsizetype slack, bool mapAhead) {
    if (width <= 0 || height <= 0 || slack < 0 || format == QImage::Format_Invalid)
        return QImage();
    const int depth = QImage::toPixelFormat(format).bitsPerPixel();
    const qint64 bytesPerLine = (qint64(width) * depth + 31) / 32 * 4;
    const qint64 bytes = bytesPerLine * height + slack;
    if (bytesPerLine > std::numeric_limits<int>::max() ||
        bytes > std::numeric_limits<qsizetype>::max() / 2)
        return QImage();
    auto* block = new (std::nothrow) Block;
    if (!block)
        return QImage();
    block->memory = std::malloc(size_t(bytes));
    if (!block->memory) {
        delete block;
        return QImage();
    }
    if (mapAhead && bytes >= kAheadThreshold && std::thread::hardware_concurrency() > 1) {
        block->state = Block::Mapping;
        try {
            block->ahead = std::thread(mapAheadOf, block, qsizetype(bytes));
        } catch (const std::system_error&) {
            // No thread to spare: the decoder's own writes map the pages in.
            block->state = Block::Mapped;
        }
    }
    QImage image(static_cast<uchar*>(block->memory), width, height, qsizetype(bytesPerLine), format,
                 release, block);
    if (image.isNull()) {
        release(block);
        return QImage();
    }
    return image;
}

}  // namespace ImageMemory
