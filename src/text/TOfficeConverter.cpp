// Word-processor formats through the office suite and the RTF codec.
#include "TOfficeConverter.h"

#include "RtfReader.h"
#include "RtfWriter.h"

#include <QTextDocument>

namespace {

// The starting bytes are shared: doc and wps use this value, docx and odt the next one.
const QByteArray oleMagic("\xD0\xCF\x11\xE0\xA1\xB1\x1A\xE1", 8);
const QByteArray zipMagic("PK\x03\x04", 4);

}  // namespace

// Built on the first call and kept for the life of the program, so the returned reference stays
// valid. The entries copy the constants above, which must be initialised before that call.
const std::vector<TOfficeFormat>& TOfficeConverter::ImportFormats() {
    static const std::vector<TOfficeFormat> formats = {
        {"Word 97-2003 document", "doc", "MS Word 97", oleMagic},
        {"Word document", "docx", "MS Word 2007 XML", zipMagic},
        {"OpenDocument text", "odt", "writer8", zipMagic},
        {"WordPerfect document", "wpd", "WordPerfect", QByteArray("\xFFWPC", 4)},
        {"Works document", "wps", "MS_Works", oleMagic},
    };
    return formats;
}

// A shorter list than for import: WordPerfect and Works documents can be read but not written.
const std::vector<TOfficeFormat>& TOfficeConverter::ExportFormats() {
    static const std::vector<TOfficeFormat> formats = {
        {"Word 97-2003 document", "doc", "MS Word 97", oleMagic},
        {"Word document", "docx", "MS Word 2007 XML", zipMagic},
        {"OpenDocument text", "odt", "writer8", zipMagic},
    };
    return formats;
}

TOfficeConverter::TOfficeConverter(TOfficeFormat format, TConverterKind kind, QString soffice,
                                   const TConversionRunner* runner)
    : m_format(std::move(format)), m_kind(kind), m_soffice(std::move(soffice)), m_runner(runner) {}

// A match narrows the choice but does not settle it: a docx file also matches the odt converter.
// Data shorter than the magic never matches.
bool TOfficeConverter::IsFormat(const QByteArray& head) const {
    return head.startsWith(m_format.Magic);
}

// Both a null pointer and an empty function fall back to converting in the calling thread. The
// function is looked up through the pointer on each call, so a runner assigned after construction
// is still used.
TOfficeConversionResult TOfficeConverter::run(const TOfficeConversionJob& job) const {
    if (m_runner && *m_runner)
        return (*m_runner)(job);
    return OfficeConversion::Run(job);
}

// Two steps, each of which can fail: the suite turns the data into RTF, then RtfReader fills the
// document. If the first fails, its error is returned and doc has not been touched.
TConvertResult TOfficeConverter::Read(const QByteArray& data, QTextDocument* doc) const {
    TOfficeConversionJob job;
    job.Soffice = m_soffice;
    job.Input = data;
    job.InputExtension = QLatin1String(m_format.Extension);
    // The filter is named so that a damaged file is an error, not a text guessed from its
    // bytes.
    job.InputFilter = QLatin1String(m_format.Filter);
    job.OutputExtension = QStringLiteral("rtf");
    job.OutputFilter = QStringLiteral("Rich Text Format");
    const TOfficeConversionResult converted = run(job);
    if (!converted.Ok())
        return {false, converted.Error};
    const RtfReadResult read = RtfReader::Read(converted.Output, doc);
    return {read.Ok, read.Error};
}

// The same route backwards: RtfWriter's output is the suite's input, and the format's extension
// and filter now describe the output. On failure the data is left empty and only the error is
// filled in.
TWriteResult TOfficeConverter::Write(const QTextDocument* doc) const {
    TOfficeConversionJob job;
    job.Soffice = m_soffice;
    job.Input = RtfWriter::Write(doc);
    job.InputExtension = QStringLiteral("rtf");
    job.InputFilter = QStringLiteral("Rich Text Format");
    job.OutputExtension = QLatin1String(m_format.Extension);
    job.OutputFilter = QLatin1String(m_format.Filter);
    const TOfficeConversionResult converted = run(job);
    if (!converted.Ok())
        return {false, {}, converted.Error};
    return {true, converted.Output, {}};
}
