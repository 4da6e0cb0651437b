// The mail hand-over through xdg-email.
#include "MailHandOver.h"

#include <QCoreApplication>
#include <QProcess>
#include <QStandardPaths>

namespace MailHandOver {

namespace {

// Prepares a mail for the user's mail program, either as an argument list or as a mailto address.
// Arguments() and MailtoUrl() both pass the body through shortened(), so both forms carry the same
// text. Send() uses only the argument list; turning to the address instead is left to the caller.
QString shortened(const QString& body) {
    if (body.size() <= kMaxBodyChars)
        return body;
    // The notice comes on top of the limit: a body of 60001 characters loses one and then gains
    // the whole notice.
    return body.left(kMaxBodyChars) +
           QCoreApplication::translate(
               "MailHandOver", "\n\n(The report was shortened; copy the full report with Ctrl+C.)");
}

}  // namespace

QStringList Arguments(const QString& recipient, const QString& subject, const QString& body) {
    const QString text = shortened(body);
    QStringList args{QStringLiteral("--utf8")};
    // Given as the value of --to, an address is never read as an option.
    if (!recipient.isEmpty())
        args << QStringLiteral("--to") << recipient;
    args << QStringLiteral("--subject") << subject << QStringLiteral("--body") << text;
    return args;
}

QUrl MailtoUrl(const QString& recipient, const QString& subject, const QString& body) {
    // Encoded whole: "&", "=", "#" and "%" in the texts stay text.
    auto encoded = [](const QString& text) {
        return QString::fromLatin1(QUrl::toPercentEncoding(text));
    };
    QUrl url;
    url.setScheme(QStringLiteral("mailto"));
    url.setPath(recipient);
    // Only the separators written here stay bare; a subject "a&b" goes in as "a%26b" and cannot
    // end its field.
    url.setQuery(QStringLiteral("subject=") + encoded(subject) + QStringLiteral("&body=") +
                 encoded(shortened(body)));
    return url;
}

bool Send(const QString& recipient, const QString& subject, const QString& body, QString* error) {
    const QString program = QStandardPaths::findExecutable(QStringLiteral("xdg-email"));
    if (program.isEmpty()) {
        if (error)
            *error = QCoreApplication::translate(
                "MailHandOver", "No mail program was found (xdg-email is missing).");
        return false;
    }
    // The program runs detached and is not waited for, so true means that it started, not that a
    // mail was sent.
    if (!QProcess::startDetached(program, Arguments(recipient, subject, body))) {
        if (error)
            *error = QCoreApplication::translate("MailHandOver",
                                                 "The mail program could not be started.");
        return false;
    }
    return true;
}

}  // namespace MailHandOver
