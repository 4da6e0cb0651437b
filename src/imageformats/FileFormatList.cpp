// Registry of image formats and recognition by name and by content.
#include "FileFormatList.h"

#include <QFile>
#include <QFileInfo>

#include "BmpGraphic.h"
#include "GifGraphic.h"
#include "JpegImage.h"
#include "PngGraphic.h"
#include "PpmGraphic.h"
#include "PsdGraphic.h"
#include "PspGraphic.h"
#include "TiffGraphic.h"

namespace PlatformGraphics {
// Keeps two lists in step: extensions, each tied to a decoder class, and classes with a count of
// their extensions. Registering adds to both, and unregistering drops a class when its last
// extension goes. Lookup by name searches the extensions; lookup by content tries the class
// suggested by the name and then walks the class list, so registration order decides which decoder
// is asked first. The platform classes defined here have no functions behind them and serve as
// names for formats without a decoder, so content recognition passes over them.
const TGraphicClassInfo TBitmap{"TBitmap", false, nullptr, nullptr};
const TGraphicClassInfo TIcon{"TIcon", false, nullptr, nullptr};
const TGraphicClassInfo TMetafile{"TMetafile", false, nullptr, nullptr};
}  // namespace PlatformGraphics

namespace {

// Takes what follows the last dot, or the whole text if there is none: "scan.tar.tif" and ".tif"
// both give "tif", and "tif" stays as it is. A name that ends in a dot gives an empty string.
QString extensionOf(const QString& fileNameOrExtension) {
    QString s = fileNameOrExtension;
    const int dot = s.lastIndexOf(QLatin1Char('.'));
    if (dot >= 0)
        s = s.mid(dot + 1);
    return s;
}

}  // namespace

// The order of the steps matters: the table first, then JPEG, then the exchange of bmp. The class
// list that results is also the order in which content is probed, with the BMP decoder last.
void TFileFormatList::RegisterDefaultFormats() {
    using namespace PlatformGraphics;
    const TFormatTypes raster = ftRaster;
    const TFormatTypes multi = ftMultiImage | ftRaster;
    const TFormatTypes layered = ftLayered | ftRaster;
    const TFormatTypes psp = ftRaster | ftVector;
    // A null common text leaves the description of the class as an earlier row set it. A null
    // individual text makes Description fall back to that class text, as for pdd, which shows the
    // text given with psd.
    struct Row {
        const char* ext;
        TGraphicClass cls;
        const char* common;
        const char* individual;
        TFormatTypes types;
    };
    // The start-up table; bmp belongs to the platform bitmap until the BMP decoder takes it.
    const Row rows[] = {
        {"bmp", &TBitmap, QT_TR_NOOP("Windows bitmaps"), nullptr, raster},
        {"ico", &TIcon, QT_TR_NOOP("Windows icons"), nullptr, raster},
        {"wmf", &TMetafile, QT_TR_NOOP("Windows metafiles"), nullptr, ftVector},
        {"emf", &TMetafile, QT_TR_NOOP("Windows metafiles"),
         QT_TR_NOOP("Windows enhanced meta files"), ftVector},
        {"rle", &TBitmap, QT_TR_NOOP("Windows bitmaps"),
         QT_TR_NOOP("Run length encoded Windows bitmaps"), raster},
        {"dib", &TBitmap, nullptr, QT_TR_NOOP("Device independant Windows bitmaps"), raster},
        {"png", &TPNGGraphic::ClassInfo, QT_TR_NOOP("Portable network graphic images"), nullptr,
         raster},
        {"gif", &TGIFGraphic::ClassInfo, QT_TR_NOOP("GIF images"), nullptr,
         ftAnimation | ftMultiImage | ftRaster},
        {"tif", &TTIFFGraphic::ClassInfo, QT_TR_NOOP("Tagged image file format images"),
         QT_TR_NOOP("PC TIF images"), multi},
        {"tiff", &TTIFFGraphic::ClassInfo, nullptr, QT_TR_NOOP("Macintosh TIFF images"), multi},
        {"fax", &TTIFFGraphic::ClassInfo, nullptr, QT_TR_NOOP("GFI fax images"), multi},
        {"ppm", &TPPMGraphic::ClassInfo, QT_TR_NOOP("Portable map images"),
         QT_TR_NOOP("Portable pixel map images"), raster},
        {"pnm", &TPPMGraphic::ClassInfo, nullptr, QT_TR_NOOP("Portable any map images"), raster},
        {"pgm", &TPPMGraphic::ClassInfo, nullptr, QT_TR_NOOP("Portable gray map images"), raster},
        {"pbm", &TPPMGraphic::ClassInfo, nullptr, QT_TR_NOOP("Portable bitmap images"), raster},
        {"psd", &TPSDGraphic::ClassInfo, QT_TR_NOOP("Photoshop images"), nullptr, layered},
        {"pdd", &TPSDGraphic::ClassInfo, nullptr, nullptr, layered},
        {"psp", &TPSPGraphic::ClassInfo, QT_TR_NOOP("Paintshop Pro images"), nullptr, psp},
        {"pfr", &TPSPGraphic::ClassInfo, nullptr, QT_TR_NOOP("Paintshop Pro frames"), psp},
        {"tub", &TPSPGraphic::ClassInfo, nullptr, QT_TR_NOOP("Paintshop Pro tubes"), psp},
        {"msk", &TBitmap, nullptr, nullptr, raster},
    };
    // The results are ignored, so a row whose extension is already registered leaves the earlier
    // entry in place.
    for (const Row& row : rows)
        RegisterFileFormat(QString::fromLatin1(row.ext), row.common, row.cls, false, row.types,
                           row.individual);

    // The JPEG decoder replaces the platform's JPEG class unless jpg is taken already.
    if (!GraphicFromExtension(QStringLiteral("jpg"))) {
        RegisterFileFormat(QStringLiteral("jpeg"), QT_TR_NOOP("JPG images"),
                           &TgexJpegImage::ClassInfo, false, raster, QT_TR_NOOP("JPEG images"));
        RegisterFileFormat(QStringLiteral("jpg"), nullptr, &TgexJpegImage::ClassInfo, false, raster,
                           QT_TR_NOOP("JPG images"));
        RegisterFileFormat(QStringLiteral("jpe"), nullptr, &TgexJpegImage::ClassInfo, false, raster,
                           QT_TR_NOOP("JPE images"));
        RegisterFileFormat(QStringLiteral("jfif"), nullptr, &TgexJpegImage::ClassInfo, false,
                           raster, QT_TR_NOOP("JFIF images"));
    }
    // The BMP decoder takes bmp over from the platform bitmap.
    UnregisterFileFormat(QStringLiteral("bmp"), &TBitmap);
    // The old entry has to be gone by now, because registering without replace refuses a known
    // extension. The platform bitmap class stays listed: rle, dib and msk still count for it.
    RegisterFileFormat(QStringLiteral("bmp"), QT_TR_NOOP("Windows bitmaps"),
                       &TgexBmpGraphic::ClassInfo, false, raster);
}

TRegisterResult TFileFormatList::RegisterFileFormat(const QString& extension,
                                                    const char* commonDescription,
                                                    TGraphicClass graphicClass, bool replace,
                                                    TFormatTypes types,
                                                    const char* individualDescription) {
    // A refusal returns before either list is touched, so a failed call leaves the registry as it
    // was.
    if (extension.isEmpty())
        return {false, tr("Attempt to register image format without extension.")};
    // Lookups compare against text without a dot, so an entry stored with one could not be found.
    if (extension.startsWith(QLatin1Char('.')))
        return {false, tr("Attempt to register extension starting with '.'")};
    if (!graphicClass)
        return {
            false,
            tr("Attempt to register image format %1 with invalid GraphicClass.").arg(extension)};

    // Extensions are unique regardless of case, so the search can stop at the first match.
    for (qsizetype i = 0; i < m_extensions.size(); ++i) {
        if (m_extensions[i].extension.compare(extension, Qt::CaseInsensitive) != 0)
            continue;
        if (!replace)
            return {false, tr("Attempt to register %1 twice.").arg(extension)};
        UnregisterFileFormat(m_extensions[i].extension, m_extensions[i].graphicClass);
        break;
    }

    auto cls = std::find_if(m_classes.begin(), m_classes.end(),
                            [&](const ClassEntry& c) { return c.graphicClass == graphicClass; });
    if (cls == m_classes.end()) {
        // A class enters the list at its first extension, and this position is its place in the
        // probing order. The description is kept as a pointer, so the text must outlive the
        // registry, as string literals do.
        m_classes.append({graphicClass, commonDescription, 1});
    } else {
        ++cls->extensionCount;
        // A later non-empty text replaces the earlier one, while null or empty text leaves it
        // alone.
        if (commonDescription && *commonDescription)
            cls->description = commonDescription;
    }
    m_extensions.append({extension, individualDescription, types, graphicClass});
    return {};
}

void TFileFormatList::UnregisterFileFormat(const QString& extension, TGraphicClass graphicClass) {
    // Walking backwards lets removeAt shift only entries that were already visited, so none is
    // skipped when several go in one call.
    for (qsizetype i = m_extensions.size() - 1; i >= 0; --i) {
        const ExtensionEntry& entry = m_extensions[i];
        if (entry.graphicClass != graphicClass)
            continue;
        if (!extension.isEmpty() && entry.extension.compare(extension, Qt::CaseInsensitive) != 0)
            continue;
        m_extensions.removeAt(i);
        for (qsizetype c = 0; c < m_classes.size(); ++c) {
            // The count is lowered only for the matching class, because the comparison is
            // evaluated first. At zero the class leaves the list and content is no longer tried
            // against it.
            if (m_classes[c].graphicClass == graphicClass && --m_classes[c].extensionCount <= 0) {
                m_classes.removeAt(c);
                break;
            }
        }
    }
}

TGraphicClass TFileFormatList::GraphicFromExtension(const QString& fileNameOrExtension) const {
    const QString ext = extensionOf(fileNameOrExtension);
    if (ext.isEmpty())
        return nullptr;
    for (const ExtensionEntry& entry : m_extensions) {
        if (entry.extension.compare(ext, Qt::CaseInsensitive) == 0)
            return entry.graphicClass;
    }
    return nullptr;
}

// Maps the file so that recognition need not read it whole. A file that cannot be opened or is
// empty gives null, the same answer as unknown content.
TGraphicClass TFileFormatList::GraphicFromContent(const QString& fileName) const {
    QFile file(fileName);
    if (!file.open(QIODevice::ReadOnly))
        return nullptr;
    const qint64 size = file.size();
    if (size <= 0)
        return nullptr;
    if (const uchar* data = file.map(0, size)) {
        const TGraphicClass result = GraphicFromContent(data, size, fileName);
        // The result points to a class description and not into the mapping, so it remains valid
        // after this.
        file.unmap(const_cast<uchar*>(data));
        return result;
    }
    // Some files cannot be mapped; their content is read into memory and judged by the same rules.
    const QByteArray bytes = file.readAll();
    return GraphicFromContent(reinterpret_cast<const uchar*>(bytes.constData()), bytes.size(),
                              fileName);
}

TGraphicClass TFileFormatList::GraphicFromContent(const uchar* data, qint64 size,
                                                  const QString& fileName) const {
    if (!data || size <= 0)
        return nullptr;
    // The path is cut to its file name first, since a dot in a folder name would otherwise pass
    // for the start of an extension. The name's class wins only if it is a decoder and accepts the
    // data.
    if (const TGraphicClass byName = GraphicFromExtension(QFileInfo(fileName).fileName());
        byName && byName->isGraphicEx && byName->canLoad(data, size))
        return byName;
    // A wrong or unhelpful extension ends up here. A bitmap named x.rle belongs by name to the
    // platform class, which is passed over, and the loop then reaches the BMP decoder. The
    // isGraphicEx test must come first, because platform classes have a null canLoad.
    for (const ClassEntry& entry : m_classes) {
        if (entry.graphicClass->isGraphicEx && entry.graphicClass->canLoad(data, size))
            return entry.graphicClass;
    }
    return nullptr;
}

// Translation happens here and not at registration, so the text follows the translator installed
// at the time of the call. With no text for either the entry or its class the result is empty.
QString TFileFormatList::Description(const ExtensionEntry& entry) const {
    if (entry.description && *entry.description)
        return tr(entry.description);
    for (const ClassEntry& c : m_classes) {
        if (c.graphicClass == entry.graphicClass && c.description)
            return tr(c.description);
    }
    return {};
}
