// The registry of image formats: which extensions are images (recognition by name) and
// which decoder reads a file (recognition by content). One instance lives for the whole run;
// its owner passes it to whoever needs it.
#pragma once

#include <QCoreApplication>
#include <QFlags>
#include <QList>
#include <QString>

#include "GraphicClass.h"

enum TFormatType {
    ftRaster = 0x01,
    ftVector = 0x02,
    ftMultiImage = 0x04,
    ftAnimation = 0x08,
    ftLayered = 0x10,
};
Q_DECLARE_FLAGS(TFormatTypes, TFormatType)
Q_DECLARE_OPERATORS_FOR_FLAGS(TFormatTypes)

struct TRegisterResult {
    bool ok = true;
    QString error;
    explicit operator bool() const { return ok; }
};

class TFileFormatList {
    Q_DECLARE_TR_FUNCTIONS(TFileFormatList)
public:
    struct ClassEntry {
        TGraphicClass graphicClass;
        const char* description;  // untranslated source text; may be empty
        int extensionCount;
    };
    struct ExtensionEntry {
        QString extension;
        const char* description;  // untranslated source text; may be empty
        TFormatTypes types;
        TGraphicClass graphicClass;
    };

    // An empty list; call RegisterDefaultFormats for the program's start-up table.
    TFileFormatList() = default;

    // Registers the start-up table in its order, including the JPEG and BMP decoders'
    // replacements of the platform classes.
    void RegisterDefaultFormats();

    TRegisterResult RegisterFileFormat(const QString& extension, const char* commonDescription,
                                       TGraphicClass graphicClass, bool replace, TFormatTypes types,
                                       const char* individualDescription = nullptr);
    // Removes one extension of the class, or every extension of it when extension is empty.
    void UnregisterFileFormat(const QString& extension, TGraphicClass graphicClass);

    // Recognition by name: a file name or a bare extension, with or without its dot.
    TGraphicClass GraphicFromExtension(const QString& fileNameOrExtension) const;
    // Recognition by content: the extension's class first, then every class in order.
    TGraphicClass GraphicFromContent(const QString& fileName) const;
    TGraphicClass GraphicFromContent(const uchar* data, qint64 size,
                                     const QString& fileName = {}) const;

    const QList<ExtensionEntry>& Extensions() const { return m_extensions; }
    const QList<ClassEntry>& Classes() const { return m_classes; }
    // Translated description of an extension: its own, else its class's common one.
    QString Description(const ExtensionEntry& entry) const;

private:
    QList<ExtensionEntry> m_extensions;
    QList<ClassEntry> m_classes;
};
