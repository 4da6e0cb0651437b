// Autocorrection rules.
#include "AutoCorrectRules.h"

// Decides from the text alone, with no state kept, which keys end a word, what that word is and
// how its capitals change. WordBefore can return a single space or punctuation mark as the word;
// CorrectCapitals leaves that alone, and SwallowsSecondSpace looks for the space.
bool IsWordEndingKey(QChar key) {
    const char16_t c = key.unicode();
    return c == 9 || c == 13 || (c >= 32 && c <= 47) || (c >= 58 && c <= 64) ||
           (c >= 91 && c <= 96) || (c >= 123 && c <= 126);
}

bool IsWordChar(QChar c) {
    return c.isLetter() || c.isDigit();
}

QString WordBefore(QStringView before) {
    if (before.isEmpty()) {
        return {};
    }
    if (!IsWordChar(before.back())) {
        return before.last(1).toString();
    }
    qsizetype start = before.size() - 1;
    while (start > 0 && IsWordChar(before[start - 1])) {
        --start;
    }
    return before.sliced(start).toString();
}

std::optional<QString> CorrectCapitals(QStringView word, const CapitalRules& rules) {
    // The length test comes first because it guards the indexing. An upper-case third character
    // rules out words in capitals, such as "USA".
    if (word.size() < 3 || !IsWordChar(word.back()) || !word[1].isUpper() || word[2].isUpper()) {
        return std::nullopt;
    }
    if (rules.ijException && word.startsWith(QLatin1String("IJ"))) {
        return std::nullopt;
    }
    QString corrected = word.toString();
    if (rules.twoCaps && word[0].isUpper()) {
        corrected[1] = word[1].toLower();
        return corrected;
    }
    if (rules.secondCap && word[0].isLower()) {
        corrected[0] = word[0].toUpper();
        corrected[1] = word[1].toLower();
        return corrected;
    }
    return std::nullopt;
}

bool SwallowsSecondSpace(QChar key, QStringView word, bool ignoreSecondSpace) {
    return ignoreSecondSpace && key == QLatin1Char(' ') && word.endsWith(QLatin1Char(' '));
}
