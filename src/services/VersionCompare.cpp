// Version comparison for the update check.
#include "VersionCompare.h"

#include <QVersionNumber>

namespace VersionCompare {

namespace {

// The version as numbers, or null when the text is anything else than a dotted number.
QVersionNumber parsed(const QString& text) {
    qsizetype suffix = 0;
    const QVersionNumber v = QVersionNumber::fromString(text, &suffix);
    if (v.isNull() || suffix != text.size())
        return {};
    return v.normalized();
}

}  // namespace

bool IsNewer(const QString& candidate, const QString& current) {
    const QVersionNumber a = parsed(candidate.trimmed());
    const QVersionNumber b = parsed(current.trimmed());
    if (!a.isNull() && !b.isNull())
        return QVersionNumber::compare(a, b) > 0;
    return candidate.compare(current, Qt::CaseSensitive) > 0;
}

}  // namespace VersionCompare
