// The values an update check works with and ends in.
#pragma once

#include <QString>

enum TReleaseTypes { rtStable, rtStableAndBeta };

// In this order: results from ucrUpToDate to ucrNewVersionAvailable count as a check that
// reached the server and understood its answer.
enum TUpdateCheckResult {
    ucrUpToDate,
    ucrNewVersionAvailable,
    ucrMissingFile,
    ucrMissingInfo,
    ucrTimeOut,
    ucrUnknown
};

// What one check found, as the dialog shows it.
struct UpdateCheckOutcome {
    TUpdateCheckResult result = ucrUnknown;
    QString currentVersion;
    QString updatedVersion;
    bool isStableVersion = true;
    QString download;
    QString lastError;
};
