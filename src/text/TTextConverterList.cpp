// Converter registry and choice by extension.
#include "TTextConverterList.h"

#include "TPlainTextConverter.h"
#include "TRtfConverter.h"
#include "TextFileNames.h"

// Builds the ordered list of converters once and answers lookups from it by index or by first
// match, so the order of the push_back calls decides which converter wins. RTF at index 0 doubles
// as the fallback, and plain text must stay at index 1, where PlainText fetches it. Filter walks
// the result of Entries, which keeps filter positions and list indices in step.
TTextConverterList::TTextConverterList() : TTextConverterList(OfficeConversion::FindSoffice()) {}

TTextConverterList::TTextConverterList(const QString& soffice) {
    m_converters.push_back(std::make_unique<TRtfConverter>());
    m_converters.push_back(std::make_unique<TPlainTextConverter>());
    if (soffice.isEmpty())
        return;
    // The converters get the address of m_runner, not its value, so a runner set later still
    // reaches them.
    for (const TOfficeFormat& format : TOfficeConverter::ImportFormats())
        m_converters.push_back(
            std::make_unique<TOfficeConverter>(format, TConverterKind::Import, soffice, &m_runner));
    for (const TOfficeFormat& format : TOfficeConverter::ExportFormats())
        m_converters.push_back(
            std::make_unique<TOfficeConverter>(format, TConverterKind::Export, soffice, &m_runner));
}

const TTextConverter* TTextConverterList::At(int index) const {
    if (index < 0 || index >= Count())
        return nullptr;
    return m_converters[static_cast<std::size_t>(index)].get();
}

const TTextConverter* TTextConverterList::Choose(const QString& fileName, TConverterKind kind,
                                                 const QByteArray& head, int exportIndex) const {
    if (kind == TConverterKind::Export && exportIndex >= 0) {
        const TTextConverter* chosen = At(exportIndex);
        // An index that is out of range or names an import-only converter leads to RTF, not to the
        // search by extension.
        if (chosen && chosen->CanExport())
            return chosen;
        return Default();
    }
    const QString extension = TextFileNames::LowerExtension(fileName);
    for (const auto& converter : m_converters) {
        if (!converter->HandlesExtension(extension, kind))
            continue;
        // The extension alone is not enough on import: a file named .rtf whose head is not RTF is
        // offered to later converters with that extension, then falls to Default.
        if (kind == TConverterKind::Import && !converter->IsFormat(head))
            continue;
        return converter.get();
    }
    return Default();
}

std::vector<int> TTextConverterList::Entries(TConverterKind kind) const {
    std::vector<int> entries;
    for (int i = 0; i < Count(); ++i) {
        if (m_converters[static_cast<std::size_t>(i)]->Handles(kind))
            entries.push_back(i);
    }
    return entries;
}

QString TTextConverterList::Filter(TConverterKind kind) const {
    QStringList entries;
    for (int index : Entries(kind))
        entries.append(At(index)->FilterEntry());
    return entries.join(QLatin1Char('|'));
}
