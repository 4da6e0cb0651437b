// Quick-text coding: C-style escapes, with the spaces at the ends written as \x20.
#include "QuickTextCoding.h"

namespace {
// Turns a text into a single line of printable escapes and back, and builds the menu caption for
// it. The encoder writes short escapes where C has them and two-digit hex for other control
// characters and for spaces at the ends. The decoder accepts more than the encoder writes, namely
// octal and one-digit hex escapes. Both rely on hex escapes ending after two digits, so that a
// following letter or digit remains text.
int hexValue(QChar c) {
    const char16_t u = c.unicode();
    if (u >= '0' && u <= '9') {
        return u - '0';
    }
    if (u >= 'a' && u <= 'f') {
        return u - 'a' + 10;
    }
    if (u >= 'A' && u <= 'F') {
        return u - 'A' + 10;
    }
    return -1;
}
}  // namespace

QString EncodeQuickText(QStringView text) {
    qsizetype leading = 0;
    while (leading < text.size() && text[leading] == QLatin1Char(' ')) {
        ++leading;
    }
    // Stopping at the leading run keeps the two runs apart in a text of spaces only, where every
    // space then counts as leading. For two spaces, "a b" and one space, leading is 2 and
    // trailingStart is 5, so the space at index 3 stays plain.
    qsizetype trailingStart = text.size();
    while (trailingStart > leading && text[trailingStart - 1] == QLatin1Char(' ')) {
        --trailingStart;
    }
    QString out;
    out.reserve(text.size() + 8);
    for (qsizetype i = 0; i < text.size(); ++i) {
        const char16_t c = text[i].unicode();
        switch (c) {
            case 7:
                out += QLatin1String("\\a");
                continue;
            case 8:
                out += QLatin1String("\\b");
                continue;
            case 9:
                out += QLatin1String("\\t");
                continue;
            case 10:
                out += QLatin1String("\\n");
                continue;
            case 11:
                out += QLatin1String("\\v");
                continue;
            case 12:
                out += QLatin1String("\\f");
                continue;
            case 13:
                out += QLatin1String("\\r");
                continue;
            case '"':
                out += QLatin1String("\\\"");
                continue;
            case '\\':
                out += QLatin1String("\\\\");
                continue;
            default:
                break;
        }
        if (c < 32 || (c == ' ' && (i < leading || i >= trailingStart))) {
            // Always two digits: character 1 followed by "f" becomes \x01f, which decodes to
            // character 1 and "f". A single digit would let the decoder swallow the "f".
            out += QStringLiteral("\\x%1").arg(int(c), 2, 16, QLatin1Char('0'));
        } else {
            out += text[i];
        }
    }
    return out;
}

QString DecodeQuickText(QStringView stored) {
    QString out;
    out.reserve(stored.size());
    const qsizetype n = stored.size();
    for (qsizetype i = 0; i < n; ++i) {
        const QChar c = stored[i];
        // A backslash at the very end has nothing to escape and is kept as it is.
        if (c != QLatin1Char('\\') || i + 1 >= n) {
            out += c;
            continue;
        }
        const char16_t next = stored[i + 1].unicode();
        switch (next) {
            case '"':
            case '\'':
            case '?':
            case '\\':
                out += QChar(next);
                ++i;
                continue;
            case 'a':
                out += QChar(7);
                ++i;
                continue;
            case 'b':
                out += QChar(8);
                ++i;
                continue;
            case 'f':
                out += QChar(12);
                ++i;
                continue;
            case 'n':
                out += QChar(10);
                ++i;
                continue;
            case 'r':
                out += QChar(13);
                ++i;
                continue;
            case 't':
                out += QChar(9);
                ++i;
                continue;
            case 'v':
                out += QChar(11);
                ++i;
                continue;
            default:
                break;
        }
        if (next >= '0' && next <= '7') {
            // Takes up to three octal digits: \101 gives 1, then 8, then 65, the letter A. A
            // fourth digit is ordinary text.
            int value = 0;
            qsizetype j = i + 1;
            for (int digits = 0; digits < 3 && j < n && stored[j] >= QLatin1Char('0') &&
                                 stored[j] <= QLatin1Char('7');
                 ++digits, ++j) {
                value = value * 8 + (stored[j].unicode() - '0');
            }
            out += QChar(char16_t(value));
            // Steps back to the last digit used, because the loop's own increment then moves to
            // the character after it.
            i = j - 1;
            continue;
        }
        // At least one hex digit must follow; a second is taken if present. So \x20b gives a space
        // and "b", while \x4 at the end gives character 4.
        if (next == 'x' && i + 2 < n && hexValue(stored[i + 2]) >= 0) {
            int value = hexValue(stored[i + 2]);
            qsizetype j = i + 3;
            if (j < n && hexValue(stored[j]) >= 0) {
                value = value * 16 + hexValue(stored[j]);
                ++j;
            }
            out += QChar(char16_t(value));
            i = j - 1;
            continue;
        }
        // An unknown escape (and \x without a digit) stays as it was written.
        out += c;
    }
    return out;
}

// The ampersand makes the first digit of the slot number the menu shortcut. Slot 3 with "Hello"
// gives "&3 Hello"; a text of 50 characters shows its first 40 plus the mark.
QString QuickTextCaption(int slot, const QString& text) {
    QString shown = text;
    if (shown.size() > 35) {
        shown = shown.left(40) + QLatin1String(" (...)");
    }
    return QLatin1Char('&') + QString::number(slot) + QLatin1Char(' ') + shown;
}
