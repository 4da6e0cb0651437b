// Library versions, each asked of the library itself where it can tell (the others were
// fixed when Quillan was built against them).
#include "LibraryVersions.h"

#include "GhostscriptLibrary.h"
#include "LoadedModules.h"

#include <dlfcn.h>
#include <gif_lib.h>
#include <jpeglib.h>
#include <link.h>
#include <png.h>
#include <sqlite3.h>
#include <tiffio.h>
#include <QString>
#include <cstdio>

namespace LibraryVersions {

namespace {

// Collects the name, version and web page of the libraries in use for the about box and the
// report. Versions come from build-time constants for libjpeg-turbo and giflib, from calls into
// the library for Qt, libtiff, libpng and SQLite, and from a look at run time for the optional
// two. Ghostscript() and Sane() take that look and return nothing when it fails; their results are
// handed to All(), which does not probe for them itself.
QString jpegVersion() {
    // libjpeg-turbo has no call that tells its version; this is the one it was built with.
    const int n = LIBJPEG_TURBO_VERSION_NUMBER;
    // Three decimal digits are kept for each of the lower parts: 2001005 gives 2, then 2001 % 1000
    // = 1, then 5, so "2.1.5".
    return QStringLiteral("%1.%2.%3").arg(n / 1000000).arg(n / 1000 % 1000).arg(n % 1000);
}

QString tiffVersion() {
    // "LIBTIFF, Version 4.5.0\nCopyright ..."
    const QString text = QString::fromLatin1(TIFFGetVersion());
    const QString first = text.section(QLatin1Char('\n'), 0, 0);
    // In the text above "Version " starts at 9 and is 8 characters long, so mid(17) leaves
    // "4.5.0". A first line without the word is returned whole.
    const qsizetype at = first.indexOf(QLatin1String("Version "));
    return at < 0 ? first : first.mid(at + 8).trimmed();
}

QString gifVersion() {
    // giflib has no call that tells its version either.
    return QStringLiteral("%1.%2.%3").arg(GIFLIB_MAJOR).arg(GIFLIB_MINOR).arg(GIFLIB_RELEASE);
}

}  // namespace

std::optional<GhostscriptInfo> Ghostscript(GhostscriptLibrary& library) {
    // The order counts: no load is tried without a path, and the entry point is tested because it
    // is called next.
    if (library.LibraryPath().isEmpty() || !library.Load() || !library.Api().revision)
        return std::nullopt;
    gsapi_revision_t revision{};
    if (library.Api().revision(&revision, sizeof revision) != 0)
        return std::nullopt;
    GhostscriptInfo info;
    info.product = QString::fromLatin1(revision.product);
    // 10000 is 10.00.0, 9560 is 9.56.0.
    const long r = revision.revision;
    // The middle part is padded to two digits, so 10012 becomes "10.01.2" and not "10.1.2".
    info.version = QStringLiteral("%1.%2.%3")
                       .arg(r / 1000)
                       .arg(r / 10 % 100, 2, 10, QLatin1Char('0'))
                       .arg(r % 10);
    info.path = library.LibraryPath();
    return info;
}

std::optional<QString> Sane() {
    // Opened only to learn which file it is; nothing of SANE is started.
    void* handle = dlopen("libsane.so.1", RTLD_LAZY | RTLD_LOCAL);
    if (!handle)
        return std::nullopt;
    QString version;
    link_map* map = nullptr;
    // The link map belongs to the loader and may vanish with the handle, so the version is worked
    // out before dlclose().
    if (dlinfo(handle, RTLD_DI_LINKMAP, &map) == 0 && map && map->l_name)
        version = LibraryFileVersion(QString::fromLocal8Bit(map->l_name));
    dlclose(handle);
    // A library that opened counts as present even if its file name tells nothing; "1" is then the
    // number from the name it was opened by.
    return version.isEmpty() ? QStringLiteral("1") : version;
}

std::vector<LibraryVersion> All(const std::optional<GhostscriptInfo>& ghostscript,
                                const std::optional<QString>& sane) {
    std::vector<LibraryVersion> list = {
        {QStringLiteral("Qt"), QString::fromLatin1(qVersion()),
         QStringLiteral("https://www.qt.io/")},
        {QStringLiteral("libjpeg-turbo"), jpegVersion(),
         QStringLiteral("https://libjpeg-turbo.org/")},
        {QStringLiteral("libtiff"), tiffVersion(),
         QStringLiteral("https://libtiff.gitlab.io/libtiff/")},
        {QStringLiteral("libpng"), QString::fromLatin1(png_get_libpng_ver(nullptr)),
         QStringLiteral("http://www.libpng.org/pub/png/libpng.html")},
        {QStringLiteral("giflib"), gifVersion(), QStringLiteral("https://giflib.sourceforge.net/")},
        {QStringLiteral("SQLite"), QString::fromLatin1(sqlite3_libversion()),
         QStringLiteral("https://www.sqlite.org/")},
    };
    // The name shown is the product name Ghostscript reported about itself, not a fixed label.
    if (ghostscript)
        list.push_back({ghostscript->product, ghostscript->version,
                        QStringLiteral("https://www.ghostscript.com/")});
    if (sane)
        list.push_back(
            {QStringLiteral("SANE"), *sane, QStringLiteral("http://www.sane-project.org/")});
    return list;
}

QString ImageFormatsLine() {
    return QStringLiteral("Image formats: libjpeg-turbo %1, libtiff %2, libpng %3, giflib %4")
        .arg(jpegVersion(), tiffVersion(), QString::fromLatin1(png_get_libpng_ver(nullptr)),
             gifVersion());
}

}  // namespace LibraryVersions
