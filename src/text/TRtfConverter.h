// The RTF converter: the program's own file format.
#pragma once

#include "TTextConverter.h"

// Supplies the description and extension from which the base class builds the filter entry and
// matches file names, and inherits its defaults that allow both import and export.
class TRtfConverter : public TTextConverter {
public:
    QString Description() const override { return QStringLiteral("Rich Text Format"); }
    QStringList Extensions() const override { return {QStringLiteral("rtf")}; }
    bool IsFormat(const QByteArray& head) const override;
    TConvertResult Read(const QByteArray& data, QTextDocument* doc) const override;
    TWriteResult Write(const QTextDocument* doc) const override;
};
