// The update check's schedule and its traces in the settings.
#include "TUpdateCheckService.h"

#include "DateTimeCodec.h"
#include "TPellUpdateChecker.h"
#include "TSettingsManager.h"

#include <QDir>

TUpdateCheckService::TUpdateCheckService(TSettingsManager& settings, Config config, QObject* parent)
    : QObject(parent), m_settings(settings), m_config(std::move(config)) {}

TUpdateCheckService::~TUpdateCheckService() {
    // A check still running is aborted with its checker; nothing is written or shown.
    delete m_checker;
}

double TUpdateCheckService::now() const {
    return m_config.now ? m_config.now() : DateTimeCodec::Now();
}

QString TUpdateCheckService::EffectiveUrl() const {
    const QString stored = m_settings.VersionInfoUrl();
    return stored.isEmpty() ? m_config.defaultUrl : stored;
}

void TUpdateCheckService::RunUpdateCheck(bool Automatic) {
    if (Running())
        return;
    const QString url = EffectiveUrl();
    if (url.isEmpty()) {
        if (!Automatic)
            emit DialogRequested(UpdateCheckRules::TextsForNoAddress());
        return;
    }

    m_checker = new TPellUpdateChecker(
        url, QDir(m_config.dataFolder).filePath(QStringLiteral("versions.ini")), this);
    m_checker->SetProgramName(QStringLiteral("Quillan"));
    m_checker->SetCurrentVersion(m_config.currentVersion);
    m_checker->SetAllowedReleases(m_settings.CheckStableOnly() ? rtStable : rtStableAndBeta);
    m_checker->SetTimeout(m_config.timeoutMs);
    connect(m_checker, &TPellUpdateChecker::Finished, this,
            [this, Automatic] { checkerFinished(Automatic); });
    if (!m_checker->Execute()) {
        const UpdateCheckOutcome outcome = m_checker->Outcome();
        delete m_checker;
        m_checker = nullptr;
        endCheck(outcome, Automatic);
        return;
    }
    emit RunningChanged(true);
}

void TUpdateCheckService::checkerFinished(bool automatic) {
    TPellUpdateChecker* checker = m_checker;
    m_checker = nullptr;
    const UpdateCheckOutcome outcome = checker->Outcome();
    const QString next = checker->VersionInfoUrl();
    checker->deleteLater();

    // The file can move future checks to another address.
    if (!next.isEmpty())
        m_settings.SetVersionInfoUrl(next);
    emit RunningChanged(false);
    endCheck(outcome, automatic);
}

void TUpdateCheckService::endCheck(const UpdateCheckOutcome& outcome, bool automatic) {
    // Only a check that reached the server and understood it counts; a failed automatic
    // check is tried again at the next start.
    if (outcome.result == ucrUpToDate || outcome.result == ucrNewVersionAvailable)
        m_settings.SetLastUpdateCheck(now());
    emit CheckEnded(outcome, automatic);
    if (!automatic || outcome.result == ucrNewVersionAvailable)
        emit DialogRequested(UpdateCheckRules::TextsFor(outcome));
}

void TUpdateCheckService::AutoUpdateCheck(const std::function<bool()>& askUser) {
    if (m_settings.VersionInfoUrl().isEmpty()) {
        // A build without an address never offers the automatic check.
        if (m_config.defaultUrl.isEmpty())
            return;
        m_settings.SetVersionInfoUrl(m_config.defaultUrl);
        m_settings.SetAutomaticUpdateCheck(askUser && askUser());
        m_settings.SetCheckStableOnly(false);
    }
    if (!m_settings.AutomaticUpdateCheck())
        return;
    if (UpdateCheckRules::IsUpdateCheckDue(m_settings.LastUpdateCheck(), now()))
        RunUpdateCheck(true);
}
