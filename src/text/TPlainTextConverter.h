// The plain text converter: UTF-8 out; UTF-8, UTF-16 with a byte order mark, or Windows
// code page 1252 in.
#pragma once

#include "TTextConverter.h"

class TPlainTextConverter : public TTextConverter {
public:
    QString Description() const override { return QStringLiteral("Plain text"); }
    QStringList Extensions() const override { return {QStringLiteral("txt")}; }
    bool IsFormat(const QByteArray&) const override { return true; }
    TConvertResult Read(const QByteArray& data, QTextDocument* doc) const override;
    TWriteResult Write(const QTextDocument* doc) const override;
};
