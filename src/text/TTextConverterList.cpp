// Converter registry and choice by extension.
#include "TTextConverterList.h"

#include "TPlainTextConverter.h"
#include "TRtfConverter.h"
#include "TextFileNames.h"

TTextConverterList::TTextConverterList() {
    m_converters.push_back(std::make_unique<TRtfConverter>());
    m_converters.push_back(std::make_unique<TPlainTextConverter>());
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
        if (chosen && chosen->CanExport())
            return chosen;
        return Default();
    }
    const QString extension = TextFileNames::LowerExtension(fileName);
    for (const auto& converter : m_converters) {
        if (!converter->HandlesExtension(extension, kind))
            continue;
        if (kind == TConverterKind::Import && !converter->IsFormat(head))
            continue;
        return converter.get();
    }
    return Default();
}

QString TTextConverterList::Filter(TConverterKind kind) const {
    QStringList entries;
    for (const auto& converter : m_converters) {
        if (converter->Handles(kind))
            entries.append(converter->FilterEntry());
    }
    return entries.join(QLatin1Char('|'));
}
