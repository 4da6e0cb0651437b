// fontconfig is asked directly: Qt's own font matching may pick a different face for the
// same generic name depending on the platform plugin.
#include "DefaultTextFont.h"

#include <fontconfig/fontconfig.h>

namespace DefaultTextFont {

namespace {
// Turns a stored font description into a usable QFont, or falls back to the family fontconfig
// matches for "serif". Resolve tests the stored family with IsInstalledFamily and asks
// SystemSerifFamily when a test fails; CharFormatOf separately copies a font's properties into a
// text format.
constexpr double kDefaultPointSize = 12;
}

QString SystemSerifFamily() {
    QString family;
    FcPattern* pattern = FcNameParse(reinterpret_cast<const FcChar8*>("serif"));
    if (!pattern)
        return family;
    // Both substitutions must precede FcFontMatch: the first applies the configuration's rules,
    // the second fills in properties still unset.
    FcConfigSubstitute(nullptr, pattern, FcMatchPattern);
    FcDefaultSubstitute(pattern);
    FcResult result = FcResultNoMatch;
    if (FcPattern* match = FcFontMatch(nullptr, pattern, &result)) {
        FcChar8* name = nullptr;
        if (FcPatternGetString(match, FC_FAMILY, 0, &name) == FcResultMatch && name)
            family = QString::fromUtf8(reinterpret_cast<const char*>(name));
        // name points into match, so it has to be copied into the QString before this.
        FcPatternDestroy(match);
    }
    FcPatternDestroy(pattern);
    return family;
}

bool IsInstalledFamily(const QString& family) {
    if (family.isEmpty())
        return false;
    // Listing matches family names only; aliases such as "Sans Serif" are no font.
    FcPattern* pattern = FcPatternCreate();
    FcPatternAddString(pattern, FC_FAMILY,
                       reinterpret_cast<const FcChar8*>(family.toUtf8().constData()));
    FcObjectSet* objects = FcObjectSetBuild(FC_FAMILY, nullptr);
    FcFontSet* fonts = FcFontList(nullptr, pattern, objects);
    const bool found = fonts && fonts->nfont > 0;
    if (fonts)
        FcFontSetDestroy(fonts);
    FcObjectSetDestroy(objects);
    FcPatternDestroy(pattern);
    return found;
}

QFont Resolve(const QString& stored) {
    QFont font;
    // fromString fills font before its size and family are tested. A font stored with a pixel size
    // reports -1 points and is rejected here.
    if (!stored.isEmpty() && font.fromString(stored) && font.pointSizeF() > 0 &&
        IsInstalledFamily(font.family()))
        return font;
    QFont serif(SystemSerifFamily());
    serif.setPointSizeF(kDefaultPointSize);
    return serif;
}

QTextCharFormat CharFormatOf(const QFont& font) {
    QTextCharFormat format;
    format.setFontFamilies({font.family()});
    format.setFontPointSize(font.pointSizeF());
    format.setFontWeight(font.weight());
    format.setFontItalic(font.italic());
    return format;
}

}  // namespace DefaultTextFont
