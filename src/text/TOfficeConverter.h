// A word-processor format read or written through the office suite: the text goes through
// the suite as RTF, and through our own RTF codec between the suite and the editor. Each
// converter handles one direction, so that import and export stand as separate entries of
// the converter list, as the file dialogs list them.
#pragma once

#include "OfficeConversion.h"
#include "TTextConverter.h"

#include <functional>

// Runs a conversion and waits for it; the editor hands in one that shows a progress dialog
// while a worker thread converts. The default runs it in the calling thread.
using TConversionRunner = std::function<TOfficeConversionResult(const TOfficeConversionJob&)>;

struct TOfficeFormat {
    const char* Description;  // untranslated, as in the filter entry
    const char* Extension;
    const char* Filter;  // the suite's filter name for this format
    QByteArray Magic;    // how a file of the format starts
};

class TOfficeConverter : public TTextConverter {
public:
    // `runner` must outlive the converter (the list owns both).
    TOfficeConverter(TOfficeFormat format, TConverterKind kind, QString soffice,
                     const TConversionRunner* runner);

    QString Description() const override { return QLatin1String(m_format.Description); }
    QStringList Extensions() const override { return {QLatin1String(m_format.Extension)}; }
    bool CanImport() const override { return m_kind == TConverterKind::Import; }
    bool CanExport() const override { return m_kind == TConverterKind::Export; }
    bool IsFormat(const QByteArray& head) const override;
    TConvertResult Read(const QByteArray& data, QTextDocument* doc) const override;
    TWriteResult Write(const QTextDocument* doc) const override;

    // The formats the suite reads and writes for us, in the order the dialogs list them.
    static const std::vector<TOfficeFormat>& ImportFormats();
    static const std::vector<TOfficeFormat>& ExportFormats();

private:
    TOfficeConversionResult run(const TOfficeConversionJob& job) const;

    TOfficeFormat m_format;
    TConverterKind m_kind;
    QString m_soffice;
    const TConversionRunner* m_runner;
};
