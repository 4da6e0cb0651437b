// The font new texts start in: the one the user chose, when it is an installed font, else
// the system's serif font as fontconfig names it, at 12 points.
#pragma once

#include <QFont>
#include <QString>
#include <QTextCharFormat>

namespace DefaultTextFont {

// The family fontconfig gives for "serif" (what `fc-match serif` names); empty when
// fontconfig has no font at all.
QString SystemSerifFamily();
// Whether fontconfig has a font of exactly this family (aliases do not count).
bool IsInstalledFamily(const QString& family);
// stored is a font as QFont::toString() writes it. A family that is not installed (an
// alias such as "Sans Serif", or a font since removed) is not used.
QFont Resolve(const QString& stored);
// The character format that gives typed text this font explicitly, so that it is saved
// with it and reads back the same.
QTextCharFormat CharFormatOf(const QFont& font);

}  // namespace DefaultTextFont
