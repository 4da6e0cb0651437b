// Plain text: the encoding is recognised on reading, UTF-8 is written.
#include "TPlainTextConverter.h"

#include "CodePageDecoder.h"

#include <QStringDecoder>
#include <QTextDocument>

TConvertResult TPlainTextConverter::Read(const QByteArray& data, QTextDocument* doc) const {
    QString text;
    // The byte order mark decides first and is cut off before decoding, so it does not end up in
    // the text.
    if (data.startsWith("\xFF\xFE") || data.startsWith("\xFE\xFF")) {
        QStringDecoder decoder(data.startsWith("\xFF\xFE") ? QStringConverter::Utf16LE
                                                           : QStringConverter::Utf16BE);
        text = decoder(data.mid(2));
    } else {
        const QByteArray body = data.startsWith("\xEF\xBB\xBF") ? data.mid(3) : data;
        QStringDecoder utf8(QStringConverter::Utf8);
        text = utf8(body);
        // Bytes that are not valid UTF-8 are decoded again from the start as Windows text, so the
        // reader has no failure result.
        if (utf8.hasError()) {
            CodePageDecoder decoder;
            text = decoder.Decode(1252, body);
        }
    }
    // Pairs go first; otherwise the next line would turn each into two line breaks.
    text.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
    text.replace(QLatin1Char('\r'), QLatin1Char('\n'));
    const bool undo = doc->isUndoRedoEnabled();
    // Loading must not become an undo step; the document's own setting is restored afterwards.
    doc->setUndoRedoEnabled(false);
    doc->setPlainText(text);
    doc->setUndoRedoEnabled(undo);
    doc->setModified(false);
    return {true, {}};
}

TWriteResult TPlainTextConverter::Write(const QTextDocument* doc) const {
    QString text = doc->toPlainText();
    // Pictures stand in the text as this character, which means nothing in a plain file.
    text.remove(QChar::ObjectReplacementCharacter);
    return {true, text.toUtf8(), {}};
}
