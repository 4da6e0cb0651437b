// The update check's download and the evaluation of the version-information file.
#include "TPellUpdateChecker.h"

#include "IniFile.h"
#include "UpdateCheckRules.h"
#include "VersionCompare.h"

#include <QCoreApplication>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QNetworkRequest>
#include <QSaveFile>

using UpdateCheckRules::IsHttpsAddress;
using UpdateCheckRules::MakeHttps;

TPellUpdateChecker::TPellUpdateChecker(const QString& AUrl, const QString& ALocalFileName,
                                       QObject* parent)
    : QObject(parent),
      m_url(MakeHttps(AUrl)),
      m_versionInfo(ALocalFileName),
      m_versionInfoUrl(MakeHttps(AUrl)) {
    m_timer.setSingleShot(true);
    connect(&m_timer, &QTimer::timeout, this, &TPellUpdateChecker::timedOut);
}

TPellUpdateChecker::~TPellUpdateChecker() {
    if (m_reply) {
        // Closing the program while a check runs: the transfer stops and nobody is told.
        disconnect(m_reply, nullptr, this, nullptr);
        m_reply->abort();
        delete m_reply;
    }
}

bool TPellUpdateChecker::Execute() {
    if (m_reply)
        return false;
    m_lastError.clear();
    m_updatedVersion.clear();
    m_download.clear();
    m_result = ucrUnknown;
    m_isStableVersion = true;
    m_timedOut = false;
    if (!IsHttpsAddress(m_url)) {
        m_lastError = QCoreApplication::translate("TPellUpdateChecker", "not an HTTPS address: %1")
                          .arg(m_url);
        return false;
    }

    if (!m_network)
        m_network = new QNetworkAccessManager(this);
    QNetworkRequest request{QUrl(m_url)};
    request.setHeader(QNetworkRequest::UserAgentHeader,
                      QString(m_programName + QLatin1Char(' ') + m_currentVersion));
    request.setAttribute(QNetworkRequest::CacheLoadControlAttribute,
                         QNetworkRequest::AlwaysNetwork);
    // Redirects are followed, but never from HTTPS to plain HTTP.
    request.setAttribute(QNetworkRequest::RedirectPolicyAttribute,
                         QNetworkRequest::NoLessSafeRedirectPolicy);
    m_reply = m_network->get(request);
    connect(m_reply, &QNetworkReply::finished, this, &TPellUpdateChecker::replyFinished);
    m_timer.start(m_timeoutMs);
    return true;
}

void TPellUpdateChecker::timedOut() {
    if (!m_reply)
        return;
    m_timedOut = true;
    m_reply->abort();
}

void TPellUpdateChecker::replyFinished() {
    m_timer.stop();
    QNetworkReply* reply = m_reply;
    m_reply = nullptr;
    if (!reply)
        return;
    reply->deleteLater();

    const QVariant status = reply->attribute(QNetworkRequest::HttpStatusCodeAttribute);
    const QString statusText =
        reply->attribute(QNetworkRequest::HttpReasonPhraseAttribute).toString();
    if (m_timedOut) {
        m_result = ucrTimeOut;
        m_lastError =
            QCoreApplication::translate("TPellUpdateChecker", "No answer within %1 seconds")
                .arg(m_timeoutMs / 1000.0);
    } else if (status.isValid()) {
        // The server answered.
        const int code = status.toInt();
        if (code == 200) {
            const QByteArray data = reply->readAll();
            keepFile(data);
            EvaluateVersionInfo(data);
        } else {
            if (code == 404)
                m_result = ucrMissingFile;
            m_lastError = statusText.isEmpty() ? QStringLiteral("HTTP %1").arg(code) : statusText;
        }
    } else {
        // No answer at all: no connection, a refused certificate, a broken transfer.
        m_result = ucrMissingFile;
        m_lastError = reply->errorString();
    }
    emit Finished(m_result == ucrNewVersionAvailable);
}

void TPellUpdateChecker::keepFile(const QByteArray& data) {
    // A copy for the user to look at; the check does not depend on it.
    if (m_versionInfo.isEmpty())
        return;
    QSaveFile file(m_versionInfo);
    if (file.open(QIODevice::WriteOnly) && file.write(data) == data.size())
        file.commit();
}

void TPellUpdateChecker::EvaluateVersionInfo(const QByteArray& data) {
    IniFile ini;
    ini.parse(data);
    auto value = [&ini](const char* section, const char* key) {
        return ini.value(QLatin1String(section), QLatin1String(key)).value_or(QString()).trimmed();
    };

    const QString stable = value("Version", "stable");
    if (stable.isEmpty()) {
        m_result = ucrMissingInfo;
        return;
    }
    bool stableFound = false;
    if (!VersionCompare::IsNewer(stable, m_currentVersion)) {
        m_result = ucrUpToDate;
    } else {
        stableFound = true;
        m_result = ucrNewVersionAvailable;
        m_isStableVersion = true;
        m_updatedVersion = stable;
        m_download = MakeHttps(value("Downloads", "stable"));
    }

    if (m_allowedReleases == rtStableAndBeta) {
        const QString beta = value("Version", "beta");
        if (beta.isEmpty()) {
            // A file without the beta we were asked for is incomplete, even when a newer
            // stable version is listed.
            m_result = ucrMissingInfo;
            return;
        }
        if (!VersionCompare::IsNewer(beta, m_currentVersion)) {
            if (!stableFound)
                m_result = ucrUpToDate;
        } else if (!stableFound || VersionCompare::IsNewer(beta, stable)) {
            m_result = ucrNewVersionAvailable;
            m_isStableVersion = false;
            m_updatedVersion = beta;
            m_download = MakeHttps(value("Downloads", "beta"));
        }
    }

    // The file may move future checks elsewhere, but only to another HTTPS address: one
    // that could never be fetched would end update checking for good.
    const QString next = MakeHttps(value("Downloads", "versioninfo"));
    if (!next.isEmpty() && IsHttpsAddress(next))
        m_versionInfoUrl = next;
}

UpdateCheckOutcome TPellUpdateChecker::Outcome() const {
    UpdateCheckOutcome o;
    o.result = m_result;
    o.currentVersion = m_currentVersion;
    o.updatedVersion = m_updatedVersion;
    o.isStableVersion = m_isStableVersion;
    o.download = m_download;
    o.lastError = m_lastError;
    return o;
}
