// The escaped form in which the autoreplacement database keeps its text values. Existing
// databases hold text in this form, so it stays even though values now travel as bound
// parameters: a backslash before every apostrophe, double quote, backslash and U+0014, and a
// NUL written as a backslash and the digit 0.
#pragma once

#include <QString>

QString EscapeStoredText(QStringView text);
// Drops each backslash and keeps the character after it (backslash-0 gives NUL).
QString UnescapeStoredText(QStringView stored);
