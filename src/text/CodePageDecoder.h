// Turns bytes in a Windows code page (as RTF's \ansicpg, \fcharset and \cpg name them) into
// Unicode through glibc's iconv; one converter per code page is opened once and reused.
#pragma once

#include <QByteArray>
#include <QHash>
#include <QString>

class CodePageDecoder {
public:
    CodePageDecoder() = default;
    ~CodePageDecoder();
    CodePageDecoder(const CodePageDecoder&) = delete;
    CodePageDecoder& operator=(const CodePageDecoder&) = delete;

    // Bytes that cannot be decoded become U+FFFD; an unknown code page decodes as 1252.
    QString Decode(int codePage, const QByteArray& bytes);

    // The Windows code page of an RTF \fcharset value, or 0 when the charset names none.
    static int CodePageOfCharset(int charset);

private:
    void* converterFor(int codePage);

    QHash<int, void*> m_converters;
};
