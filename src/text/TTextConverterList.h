// The converters of the process, in their fixed order (RTF first, then plain text), and
// the choice of converter for a file.
#pragma once

#include "TTextConverter.h"

#include <memory>
#include <vector>

class TTextConverterList {
public:
    TTextConverterList();

    int Count() const { return static_cast<int>(m_converters.size()); }
    const TTextConverter* At(int index) const;
    const TTextConverter* Default() const { return m_converters.front().get(); }
    const TTextConverter* PlainText() const { return m_converters[1].get(); }

    // With exportIndex >= 0 and kind Export, the converter at that index when it can
    // export and accepts the file; otherwise the first converter that handles the file's
    // extension for the kind (and for import accepts head); otherwise the RTF converter.
    const TTextConverter* Choose(const QString& fileName, TConverterKind kind,
                                 const QByteArray& head = {}, int exportIndex = -1) const;

    // The filter entries of all converters that handle the kind, joined with "|".
    QString Filter(TConverterKind kind) const;

private:
    std::vector<std::unique_ptr<TTextConverter>> m_converters;
};
