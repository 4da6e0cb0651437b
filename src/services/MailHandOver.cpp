// The mail hand-over through xdg-email.
#include "MailHandOver.h"

#include <QCoreApplication>
#include <QProcess>
#include <QStandardPaths>

namespace MailHandOver {

QStringList Arguments(const QString& recipient, const QString& subject, const QString& body) {
    QString text = body;
    if (text.size() > kMaxBodyChars) {
        text.truncate(kMaxBodyChars);
        text += QCoreApplication::translate(
            "MailHandOver", "\n\n(The report was shortened; copy the full report with Ctrl+C.)");
    }
    QStringList args{QStringLiteral("--utf8")};
    // Given as the value of --to, an address is never read as an option.
    if (!recipient.isEmpty())
        args << QStringLiteral("--to") << recipient;
    args << QStringLiteral("--subject") << subject << QStringLiteral("--body") << text;
    return args;
}

bool Send(const QString& recipient, const QString& subject, const QString& body, QString* error) {
    const QString program = QStandardPaths::findExecutable(QStringLiteral("xdg-email"));
    if (program.isEmpty()) {
        if (error)
            *error = QCoreApplication::translate(
                "MailHandOver", "No mail program was found (xdg-email is missing).");
        return false;
    }
    if (!QProcess::startDetached(program, Arguments(recipient, subject, body))) {
        if (error)
            *error = QCoreApplication::translate("MailHandOver",
                                                 "The mail program could not be started.");
        return false;
    }
    return true;
}

}  // namespace MailHandOver
