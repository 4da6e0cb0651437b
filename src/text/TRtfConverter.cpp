// RTF through RtfReader and RtfWriter.
#include "TRtfConverter.h"

#include "RtfReader.h"
#include "RtfWriter.h"

// Passes each call straight to RtfReader or RtfWriter and repacks the outcome; a read carries over
// the reader's success flag and error text, while a write reports Ok.
bool TRtfConverter::IsFormat(const QByteArray& head) const {
    return RtfReader::LooksLikeRtf(head);
}

TConvertResult TRtfConverter::Read(const QByteArray& data, QTextDocument* doc) const {
    const RtfReadResult result = RtfReader::Read(data, doc);
    return {result.Ok, result.Error};
}

TWriteResult TRtfConverter::Write(const QTextDocument* doc) const {
    return {true, RtfWriter::Write(doc), {}};
}
