// One autoreplacement as the store reports it.
#pragma once

#include <QString>

struct TAutoReplaceInfo {
    QString ariReplace;    // the source word, as stored
    QString ariWith;       // the replacement text
    int ariCount = 0;      // replacements made while typing
    int ariDateAdded = 0;  // yyyymmdd, added or last changed
    int ariLastUsed = 0;   // yyyymmdd of the last replacement; 0 = never
    int ariCanRemove = 0;  // 0 = subject to the clean-ups
};
