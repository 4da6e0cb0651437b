// The smallest EXIF block that states an orientation (1..8): the payload of a JPEG's APP1
// marker, as cameras write it (little-endian TIFF header, one directory, one entry).
#pragma once

#include <QByteArray>

inline QByteArray ExifOrientationPayload(int orientation) {
    QByteArray exif("Exif\0\0II*\0", 10);
    const auto le16 = [&exif](quint32 v) { exif.append(char(v & 0xFF)).append(char(v >> 8)); };
    const auto le32 = [&le16](quint32 v) {
        le16(v & 0xFFFF);
        le16(v >> 16);
    };
    le32(8);       // the directory's offset
    le16(1);       // one entry:
    le16(0x0112);  // orientation,
    le16(3);       // a SHORT,
    le32(1);       // one of them
    le16(quint32(orientation));
    le16(0);
    le32(0);  // no next directory
    return exif;
}
