// Address rules, the 30-day rule and the update dialog's texts.
#include "UpdateCheckRules.h"

#include <QCoreApplication>

namespace UpdateCheckRules {

namespace {

// The context has to match the one in the translation files; a text without a translation comes
// back unchanged.
QString tr(const char* text) {
    return QCoreApplication::translate("TfrmPellUpdate", text);
}

}  // namespace

QString MakeHttps(const QString& address) {
    QString result = address;
    const qsizetype at = result.indexOf(QLatin1String("http:"), 0, Qt::CaseInsensitive);
    if (at >= 0)
        result.replace(at, 5, QStringLiteral("https:"));
    return result;
}

bool IsHttpsAddress(const QString& address) {
    return SafeHttpsUrl(address).isValid();
}

// The prefix, a strict parse and a named host must all hold. Any failure gives a default QUrl,
// which is invalid, so callers test isValid(). A leading space already fails the prefix.
QUrl SafeHttpsUrl(const QString& address) {
    if (!address.startsWith(QLatin1String("https://"), Qt::CaseInsensitive))
        return {};
    const QUrl url(address, QUrl::StrictMode);
    if (!url.isValid() || url.host().isEmpty() ||
        url.scheme().compare(QLatin1String("https"), Qt::CaseInsensitive) != 0)
        return {};
    return url;
}

// With a last check at day 100.0, day 130.0 is not yet due and day 130.5 is.
bool IsUpdateCheckDue(double lastCheck, double now) {
    return lastCheck == 0 || now > lastCheck + kDaysBetweenChecks;
}

DialogTexts TextsFor(const UpdateCheckOutcome& o) {
    DialogTexts t;
    const QString youHave = tr("You currently have version %1.").arg(o.currentVersion);
    const QString error = tr("Error: %1.").arg(o.lastError);
    switch (o.result) {
        case ucrUpToDate:
            t.status = tr("There is no newer version of Quillan available.");
            t.status2 = youHave;
            break;
        case ucrNewVersionAvailable:
            // The two-value arg() fills both places in one pass, so a "%2" within the first value
            // is not replaced.
            t.status = tr("%1 version %2 of Quillan is available for download.")
                           .arg(o.isStableVersion ? tr("Stable") : tr("Beta"), o.updatedVersion);
            t.status2 = youHave;
            t.status3 =
                tr("Download the installer from the link below, exit Quillan first then start the "
                   "installer.");
            t.download = o.download;
            break;
        case ucrMissingFile:
            t.status = tr("Error: We failed to download the version information.");
            t.status2 = error;
            break;
        // The evaluation sets no error text for this result, so no error line is shown.
        case ucrMissingInfo:
            t.status =
                tr("Error: The information we need is missing from the version information.");
            break;
        case ucrTimeOut:
            t.status = tr(
                "Downloading the version information took too long. Maybe the server is offline.");
            break;
        // Also the result for an address refused before the download and for a server status other
        // than 200 and 404; the error line tells them apart.
        case ucrUnknown:
            t.status = tr("An unknown error occurred while trying to download the version info.");
            t.status2 = error;
            break;
    }
    return t;
}

DialogTexts TextsForNoAddress() {
    DialogTexts t;
    t.status = tr("This copy of Quillan was built without an address to check for updates.");
    t.status2 = tr("Look for newer versions where you got this copy.");
    return t;
}

}  // namespace UpdateCheckRules
