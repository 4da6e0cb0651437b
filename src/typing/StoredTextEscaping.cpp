// Escaping of the autoreplacement database's text values.
#include "StoredTextEscaping.h"

// Each function makes a single pass over the text, one adding backslashes and the other removing
// them, so unescaping an escaped text gives the original back.
QString EscapeStoredText(QStringView text) {
    QString out;
    out.reserve(text.size() + 8);
    for (const QChar c : text) {
        const char16_t u = c.unicode();
        if (u == 0) {
            out += QLatin1String("\\0");
            continue;
        }
        if (u == '\'' || u == '"' || u == '\\' || u == 0x14) {
            out += QLatin1Char('\\');
        }
        out += c;
    }
    return out;
}

QString UnescapeStoredText(QStringView stored) {
    QString out;
    out.reserve(stored.size());
    for (qsizetype i = 0; i < stored.size(); ++i) {
        QChar c = stored[i];
        if (c == QLatin1Char('\\')) {
            // Steps past the backslash first, so an escaped backslash gives one character and does
            // not start another pair; a lone one at the end is dropped.
            if (++i >= stored.size()) {
                break;
            }
            c = stored[i];
            if (c == QLatin1Char('0')) {
                c = QChar(0);
            }
        }
        out += c;
    }
    return out;
}
