// The small rules around the update check: addresses are made HTTPS, a check is due every
// 30 days, and what the update dialog says for each result.
#pragma once

#include "UpdateCheckTypes.h"

#include <QString>
#include <QUrl>

namespace UpdateCheckRules {

// The first "http:" (letter case ignored) replaced by "https:".
QString MakeHttps(const QString& address);
// The address begins with "https://" (letter case ignored) and names a host.
bool IsHttpsAddress(const QString& address);
// The address as a URL when it may be opened or fetched (HTTPS with a host), else invalid.
QUrl SafeHttpsUrl(const QString& address);

constexpr double kDaysBetweenChecks = 30.0;
// `lastCheck` and `now` are day counts as the settings store keeps them; 0 means never.
bool IsUpdateCheckDue(double lastCheck, double now);

// The texts of the update dialog's lines, translated.
struct DialogTexts {
    QString status;
    QString status2;
    QString status3;
    // The download address shown under the texts; empty: no link.
    QString download;
};

// What the dialog says after a check.
DialogTexts TextsFor(const UpdateCheckOutcome& outcome);
// What a manual check says when the build has no version-information address.
DialogTexts TextsForNoAddress();

}  // namespace UpdateCheckRules
