// The AnsiNoCase order. Non-ASCII characters compare by their code units; any fixed order
// serves there, as long as A-Z and a-z meet.
#include "AnsiNoCase.h"

#include <algorithm>
#include <cstring>

namespace {
// Compares texts with A-Z folded to a-z and finds a row in a list sorted that way. One template
// serves UTF-8 bytes and UTF-16 units, and the search uses the UTF-16 form. The list must already
// be in this order, since each probe discards half of it.
template <typename Ch>
Ch foldAscii(Ch c) {
    return (c >= 'A' && c <= 'Z') ? Ch(c - 'A' + 'a') : c;
}

template <typename Ch>
int compareFolded(const Ch* a, qsizetype lengthA, const Ch* b, qsizetype lengthB) {
    const qsizetype common = std::min(lengthA, lengthB);
    for (qsizetype i = 0; i < common; ++i) {
        const auto ca = foldAscii(a[i]);
        const auto cb = foldAscii(b[i]);
        if (ca != cb) {
            return ca < cb ? -1 : 1;
        }
    }
    if (lengthA != lengthB) {
        return lengthA < lengthB ? -1 : 1;
    }
    // Equal once folded, so exact units decide: "A" (65) sorts before "a" (97).
    for (qsizetype i = 0; i < common; ++i) {
        if (a[i] != b[i]) {
            return a[i] < b[i] ? -1 : 1;
        }
    }
    return 0;
}
}  // namespace

int AnsiNoCaseCompareUtf8(const char* a, int lengthA, const char* b, int lengthB) {
    // Unsigned, or bytes from 128 up could turn negative and sort before ASCII.
    return compareFolded(reinterpret_cast<const unsigned char*>(a), lengthA,
                         reinterpret_cast<const unsigned char*>(b), lengthB);
}

int AnsiNoCaseCompare(QStringView a, QStringView b) {
    return compareFolded(a.utf16(), a.size(), b.utf16(), b.size());
}

int FindAnsiNoCaseRow(int count, const std::function<QString(int)>& sourceAt, QStringView text,
                      bool nearest) {
    int low = 0;
    int high = count;
    while (low < high) {
        const int middle = low + (high - low) / 2;
        if (AnsiNoCaseCompare(sourceAt(middle), text) < 0) {
            low = middle + 1;
        } else {
            high = middle;
        }
    }
    // Here low is the first row not sorting before the text, or count.
    if (low < count && sourceAt(low) == text) {
        return low;
    }
    if (!nearest) {
        return -1;
    }
    return low < count ? low : std::max(count - 1, 0);
}
