// The rules of autocorrection while typing, as plain functions over the text: which keys end
// a word, which word a key ends, and how the capital rules correct it. The typing controller
// only applies what these decide.
#pragma once

#include <QString>

#include <optional>

// Tab, Enter and the ASCII punctuation and space; letters, digits, other control characters
// and everything above '~' do not end a word.
bool IsWordEndingKey(QChar key);

// Letters and digits in the Unicode sense (accented letters count).
bool IsWordChar(QChar c);

// The word W that a key typed after `before` ends: the run of letters and digits at its end,
// or its last character alone when that is not a letter or digit, or empty.
QString WordBefore(QStringView before);

struct CapitalRules {
    bool twoCaps = true;      // "TWo" -> "Two"
    bool ijException = true;  // leave "IJsland" alone
    bool secondCap = false;   // "tHe" -> "The"
};

// The corrected word, or nothing when the capital rules leave it as it is.
std::optional<QString> CorrectCapitals(QStringView word, const CapitalRules& rules);

// A space typed right after a space is swallowed when the option is on.
bool SwallowsSecondSpace(QChar key, QStringView word, bool ignoreSecondSpace);
