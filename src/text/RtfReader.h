// Reads RTF into a QTextDocument. The whole file is parsed before the document is touched,
// so a broken file leaves the document exactly as it was.
#pragma once

#include <QByteArray>
#include <QString>

class QTextDocument;

struct RtfReadResult {
    bool Ok = false;
    QString Error;  // translated, for the user; empty when Ok
};

class RtfReader {
public:
    // Replaces the content of doc with the file's content, or leaves it untouched and
    // reports why the data cannot be read.
    static RtfReadResult Read(const QByteArray& data, QTextDocument* doc);

    // True when the data starts like an RTF file (leading blanks allowed).
    static bool LooksLikeRtf(const QByteArray& data);
};
