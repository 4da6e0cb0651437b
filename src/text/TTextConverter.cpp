// The filter entry shared by every converter.
#include "TTextConverter.h"

// Joins the masks once and uses them twice, as the text in parentheses and as the pattern after
// the bar; two extensions give "*.a;*.b".
QString TTextConverter::FilterEntry() const {
    QStringList masks;
    for (const QString& extension : Extensions())
        masks.append(QStringLiteral("*.") + extension);
    const QString joined = masks.join(QLatin1Char(';'));
    return Description() + QStringLiteral(" (") + joined + QStringLiteral(")|") + joined;
}
