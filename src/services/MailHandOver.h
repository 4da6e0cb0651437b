// Handing a mail to the user's mail program (xdg-email): recipient, subject and body are
// passed as separate arguments, never through a shell, so nothing in a report can become
// a command.
#pragma once

#include <QString>
#include <QStringList>
#include <QUrl>

namespace MailHandOver {

// Bodies longer than this are cut (the limit of one argument is 128 KiB on Linux).
constexpr int kMaxBodyChars = 60000;

// The arguments of xdg-email; an empty recipient leaves the To line to the user.
QStringList Arguments(const QString& recipient, const QString& subject, const QString& body);

// The same mail as a "mailto:" address, for a desktop without xdg-email; every part is
// percent-encoded, so nothing in the body can add recipients or other fields.
QUrl MailtoUrl(const QString& recipient, const QString& subject, const QString& body);

// Starts the mail program. False, with the reason, when it could not be started.
bool Send(const QString& recipient, const QString& subject, const QString& body,
          QString* error = nullptr);

}  // namespace MailHandOver
