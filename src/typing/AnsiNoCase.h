// The sort order of the autoreplacement list: texts compare with A-Z folded to a-z and, when
// those forms are equal, exactly. Only ASCII letters fold, so the order is fixed and cheap.
#pragma once

#include <QString>

#include <functional>

// Negative, zero or positive, over UTF-8 bytes (the SQLite collation).
int AnsiNoCaseCompareUtf8(const char* a, int lengthA, const char* b, int lengthB);

// The same order over UTF-16 text (the list dialog's search).
int AnsiNoCaseCompare(QStringView a, QStringView b);

// Binary search over `count` texts sorted in this order, read through sourceAt. Returns the
// row holding exactly `text`; otherwise, when nearest, the first row sorting after it (the
// last row when it sorts after all, 0 when there are none), else -1.
int FindAnsiNoCaseRow(int count, const std::function<QString(int)>& sourceAt, QStringView text,
                      bool nearest);
