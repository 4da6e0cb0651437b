// The interpreter's standard output, as the library hands it over in chunks of any size:
// the first input byte chooses the chunk sizes, the rest is the output. Nothing may crash,
// and the messages read must not depend on where the chunks were cut.
#include "GhostscriptOutputParser.h"

#include <QList>

#include <cstddef>
#include <cstdint>
#include <cstdlib>

namespace {

QList<int> readAll(const char* text, int size, int chunk) {
    QList<int> events;
    GhostscriptOutputParser parser;
    parser.OnProcessingPages = [&](int first, int last) { events << -first << -last; };
    parser.OnPageFinished = [&](int page) { events << page; };
    for (int at = 0; at < size; at += chunk)
        parser.Feed(text + at, std::min(chunk, size - at));
    parser.Flush();
    events << parser.PageCount();
    return events;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size < 1 || size > 1 << 20)
        return 0;
    const int chunk = 1 + data[0] % 64;
    const char* text = reinterpret_cast<const char*>(data + 1);
    const int length = static_cast<int>(size - 1);
    if (readAll(text, length, chunk) != readAll(text, length, length + 1))
        std::abort();
    return 0;
}
