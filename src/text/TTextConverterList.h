// The converters of the process, in their fixed order (RTF first, then plain text, then the
// word-processor import converters and the export converters of the office suite when one
// is installed), and the choice of converter for a file.
#pragma once

#include "TOfficeConverter.h"
#include "TTextConverter.h"

#include <memory>
#include <vector>

class TTextConverterList {
public:
    // With the office suite found on PATH (looked up once per process).
    TTextConverterList();
    // With the given soffice program; empty: RTF and plain text only.
    explicit TTextConverterList(const QString& soffice);
    // The office converters point at the list's runner: the list stays where it was made.
    TTextConverterList(const TTextConverterList&) = delete;
    TTextConverterList& operator=(const TTextConverterList&) = delete;

    int Count() const { return static_cast<int>(m_converters.size()); }
    const TTextConverter* At(int index) const;
    const TTextConverter* Default() const { return m_converters.front().get(); }
    const TTextConverter* PlainText() const { return m_converters[1].get(); }
    bool HasOfficeConverters() const { return Count() > 2; }

    // How the word-processor converters wait for the suite (a progress dialog, a worker).
    void SetConversionRunner(TConversionRunner runner) { m_runner = std::move(runner); }

    // With exportIndex >= 0 and kind Export, the converter at that index when it can
    // export and accepts the file; otherwise the first converter that handles the file's
    // extension for the kind (and for import accepts head); otherwise the RTF converter.
    const TTextConverter* Choose(const QString& fileName, TConverterKind kind,
                                 const QByteArray& head = {}, int exportIndex = -1) const;

    // The list indices of the converters that handle the kind, in list order: entry i of
    // Filter(kind) is converter Entries(kind)[i].
    std::vector<int> Entries(TConverterKind kind) const;
    // The filter entries of all converters that handle the kind, joined with "|".
    QString Filter(TConverterKind kind) const;

private:
    std::vector<std::unique_ptr<TTextConverter>> m_converters;
    TConversionRunner m_runner;
};
