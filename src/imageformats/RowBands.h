// Splitting one pass over an image's rows between the two cores.
#pragma once

#include <QtGlobal>
#include <system_error>
#include <thread>

namespace RowBands {

// Runs fn(firstRow, endRow) over the rows [0, height): in two bands on two threads when the
// image has at least `minPixels` pixels and there is a second core (starting a thread costs
// more than a small pass), else in one go on the calling thread, as also when no thread can
// be started.
template <typename Fn>
void Run(int width, int height, qint64 minPixels, Fn fn) {
    if (qint64(width) * height < minPixels || height < 2 ||
        std::thread::hardware_concurrency() < 2) {
        fn(0, height);
        return;
    }
    std::thread second;
    try {
        second = std::thread(fn, height / 2, height);
    } catch (const std::system_error&) {
        fn(0, height);
        return;
    }
    fn(0, height / 2);
    second.join();
}

}  // namespace RowBands
