// Fetches the version-information file over HTTPS and tells whether a newer version of the
// program can be downloaded. The download runs in the background: Execute() starts it and
// Finished() reports the end; nothing waits on the user-interface thread. Destroying the
// checker aborts a download that is still running, without a Finished().
//
// The file is an ini file:
//     [Version]   stable=2.6.0.115   beta=2.6.1.120
//     [Downloads] stable=https://...  beta=https://...  versioninfo=https://... (optional)
#pragma once

#include "UpdateCheckTypes.h"

#include <QObject>
#include <QString>
#include <QTimer>

class QNetworkAccessManager;
class QNetworkReply;

class TPellUpdateChecker : public QObject {
    Q_OBJECT
public:
    // `AUrl` is made HTTPS; the file fetched is kept as `ALocalFileName`.
    TPellUpdateChecker(const QString& AUrl, const QString& ALocalFileName,
                       QObject* parent = nullptr);
    ~TPellUpdateChecker() override;

    // Starts the check. False when the address is not HTTPS: nothing is fetched, the result
    // is ucrUnknown and Finished() does not follow. True: Finished() follows once.
    bool Execute();
    bool Running() const { return m_reply != nullptr; }

    // How long the server may take to deliver the file (15 seconds unless set).
    void SetTimeout(int milliseconds) { m_timeoutMs = milliseconds; }

    // Evaluates the text of a version-information file (done by Execute() on a download).
    void EvaluateVersionInfo(const QByteArray& data);

    QString Url() const { return m_url; }
    QString LastError() const { return m_lastError; }
    QString CurrentVersion() const { return m_currentVersion; }
    void SetCurrentVersion(const QString& value) { m_currentVersion = value; }
    QString ProgramName() const { return m_programName; }
    void SetProgramName(const QString& value) { m_programName = value; }
    TReleaseTypes AllowedReleases() const { return m_allowedReleases; }
    void SetAllowedReleases(TReleaseTypes value) { m_allowedReleases = value; }
    QString UpdatedVersion() const { return m_updatedVersion; }
    // The download address of the newer version as the file gives it (made HTTPS); it is
    // offered as a link only when it is an HTTPS address.
    QString Download() const { return m_download; }
    TUpdateCheckResult UpdateCheckResult() const { return m_result; }
    bool IsStableVersion() const { return m_isStableVersion; }
    // Where to look next time: the address used, or the one the file moves the check to.
    QString VersionInfoUrl() const { return m_versionInfoUrl; }
    QString VersionInfo() const { return m_versionInfo; }

    UpdateCheckOutcome Outcome() const;

signals:
    // The check has ended; `newVersionAvailable` is UpdateCheckResult() == ucrNewVersionAvailable.
    void Finished(bool newVersionAvailable);

private:
    void replyFinished();
    void timedOut();
    void keepFile(const QByteArray& data);

    QNetworkAccessManager* m_network = nullptr;
    QNetworkReply* m_reply = nullptr;
    QTimer m_timer;
    int m_timeoutMs = 15000;
    bool m_timedOut = false;

    QString m_url;
    QString m_lastError;
    QString m_versionInfo;
    QString m_currentVersion;
    QString m_programName = QStringLiteral("Quillan");
    TReleaseTypes m_allowedReleases = rtStable;
    QString m_updatedVersion;
    QString m_download;
    TUpdateCheckResult m_result = ucrUnknown;
    bool m_isStableVersion = true;
    QString m_versionInfoUrl;
};
