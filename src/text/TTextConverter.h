// One text format the editor can read or write: its description, extensions and filter
// entry, whether a file is in its format, and the conversion itself.
#pragma once

#include <QByteArray>
#include <QString>
#include <QStringList>

class QTextDocument;

enum class TConverterKind { Import, Export };

struct TConvertResult {
    bool Ok = false;
    QString Error;  // translated; empty when Ok
};

// The bytes of a file written in a converter's format; on failure nothing may be written.
struct TWriteResult {
    bool Ok = false;
    QByteArray Data;
    QString Error;  // translated; empty when Ok
};

class TTextConverter {
public:
    virtual ~TTextConverter() = default;

    // Untranslated description, as it appears in the filter entry ("Rich Text Format").
    virtual QString Description() const = 0;
    // Lower-case extensions without dot; the first is the one appended to a bare name.
    virtual QStringList Extensions() const = 0;
    virtual bool CanImport() const { return true; }
    virtual bool CanExport() const { return true; }
    // Whether data (the start of a file) is in this converter's format.
    virtual bool IsFormat(const QByteArray& head) const = 0;

    // On failure doc is left as it was.
    virtual TConvertResult Read(const QByteArray& data, QTextDocument* doc) const = 0;
    virtual TWriteResult Write(const QTextDocument* doc) const = 0;

    bool Handles(TConverterKind kind) const {
        return kind == TConverterKind::Import ? CanImport() : CanExport();
    }
    bool HandlesExtension(const QString& extension, TConverterKind kind) const {
        return Handles(kind) && Extensions().contains(extension);
    }
    // "Rich Text Format (*.rtf)|*.rtf"
    QString FilterEntry() const;
};
