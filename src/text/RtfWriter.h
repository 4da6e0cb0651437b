// Writes a QTextDocument as RTF: everything the editor can hold (character and paragraph
// formats, tab stops, lists, headings, PNG and JPEG pictures) in a form that RtfReader
// reads back identically and word processors understand.
#pragma once

#include <QByteArray>

class QTextDocument;

class RtfWriter {
public:
    static QByteArray Write(const QTextDocument* doc);
};
