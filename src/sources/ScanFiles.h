// Where a scanned page is saved and how: the proposed name (Scan1, Scan2, ... within one
// run), the name completed with the extension of the chosen file type (whatever extension
// was typed), and the safe write of the page as JPEG (quality 95), BMP or PNG.
#pragma once

#include <QImage>
#include <QString>

namespace ScanFiles {

// The save dialog's file types, in the dialog's order.
enum class TScanFileType { Jpeg = 1, Bmp = 2, Png = 3 };

QString ProposedName(int scanCounter);
// The chosen name with its extension replaced by the type's (".jpg", ".bmp", ".png"); a
// dot in a folder name is no extension.
QString FinalName(const QString& chosen, TScanFileType type);

// Writes the page under fileName through a temporary file in the same folder, so that a
// failed write leaves any older file of that name as it was. False with *error set when
// the page could not be written.
bool Save(const QImage& page, const QString& fileName, TScanFileType type, QString* error);

}  // namespace ScanFiles
