// The libraries Quillan is built with, and the versions in use: Qt, the image libraries,
// SQLite, and Ghostscript and SANE when they are there.
#pragma once

#include "ProgramState.h"

#include <QString>
#include <optional>
#include <vector>

class GhostscriptLibrary;

struct LibraryVersion {
    QString name;
    QString version;
    QString url;  // the library's web page
};

namespace LibraryVersions {

// Ghostscript's product name and version, when the library can be loaded.
std::optional<GhostscriptInfo> Ghostscript(GhostscriptLibrary& library);
// The version of the installed SANE library, when there is one.
std::optional<QString> Sane();

// Qt, libjpeg-turbo, libtiff, libpng, giflib and SQLite, then Ghostscript and SANE when given.
std::vector<LibraryVersion> All(const std::optional<GhostscriptInfo>& ghostscript,
                                const std::optional<QString>& sane);

// "Image formats: libjpeg-turbo 2.1.5, libtiff 4.5.0, libpng 1.6.39, giflib 5.2.1"
QString ImageFormatsLine();

}  // namespace LibraryVersions
