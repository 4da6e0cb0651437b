// Link detection: a scheme we allow, then everything up to a blank, without the punctuation
// that usually ends a sentence around an address.
#include "UrlDetection.h"

#include <QRegularExpression>

namespace UrlDetection {

QList<Link> LinksIn(const QString& text) {
    static const QRegularExpression pattern(
        QStringLiteral("\\b(?:(?:https?|ftp)://|mailto:)[^\\s<>\"]+"),
        QRegularExpression::CaseInsensitiveOption);
    QList<Link> links;
    auto it = pattern.globalMatch(text);
    while (it.hasNext()) {
        const QRegularExpressionMatch m = it.next();
        QString address = m.captured();
        // A closing bracket belongs to the address only when it opened one.
        while (!address.isEmpty()) {
            const QChar last = address.back();
            if (QStringLiteral(".,;:!?'").contains(last) ||
                (last == QLatin1Char(')') &&
                 address.count(QLatin1Char('(')) < address.count(QLatin1Char(')'))))
                address.chop(1);
            else
                break;
        }
        const QUrl url(address, QUrl::StrictMode);
        if (!url.isValid() || !IsAllowed(url))
            continue;
        if (url.scheme().compare(QLatin1String("mailto"), Qt::CaseInsensitive) != 0 &&
            url.host().isEmpty())
            continue;
        if (url.scheme().compare(QLatin1String("mailto"), Qt::CaseInsensitive) == 0 &&
            url.path().isEmpty())
            continue;
        links.append({static_cast<int>(m.capturedStart()), static_cast<int>(address.size()), url});
    }
    return links;
}

bool IsAllowed(const QUrl& url) {
    const QString scheme = url.scheme().toLower();
    return scheme == QLatin1String("http") || scheme == QLatin1String("https") ||
           scheme == QLatin1String("ftp") || scheme == QLatin1String("mailto");
}

}  // namespace UrlDetection
