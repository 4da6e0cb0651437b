// The sort order of the autoreplacement list: texts compare with A-Z folded to a-z and, when
// those forms are equal, exactly. Only ASCII letters fold, so the order is fixed and cheap.
#pragma once

#include <QString>

// Negative, zero or positive, over UTF-8 bytes (the SQLite collation).
int AnsiNoCaseCompareUtf8(const char* a, int lengthA, const char* b, int lengthB);

// The same order over UTF-16 text (the list dialog's search).
int AnsiNoCaseCompare(QStringView a, QStringView b);
