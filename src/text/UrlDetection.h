// Addresses in the text that the editor shows as links and opens on a click. Only web, FTP
// and mail addresses count: a click must never run a program or open a local file.
#pragma once

#include <QList>
#include <QString>
#include <QUrl>

namespace UrlDetection {

struct Link {
    int Start;  // in the paragraph's text
    int Length;
    QUrl Url;
};

// The links in one paragraph's text.
QList<Link> LinksIn(const QString& text);
// http, https, ftp and mailto only.
bool IsAllowed(const QUrl& url);

}  // namespace UrlDetection
