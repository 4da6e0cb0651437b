// When the program checks for updates and what a check leaves behind: the first-start
// question, the 30-day rule on a clock of the test's own, the manual and the automatic
// check against a real HTTPS server, and the address moved by the file.
#include "DateTimeCodec.h"
#include "LocalHttpsServer.h"
#include "SettingsInFolder.h"
#include "TUpdateCheckService.h"

#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>

namespace {

// Both versions equal the currentVersion that config() sets, so neither channel offers anything.
const QByteArray upToDate = "[Version]\nstable=2.6.0.115\nbeta=2.6.0.115\n";
// Only the stable version is ahead of 2.6.0.115. The beta key is still given because a check that
// includes betas treats a file without it as incomplete.
const QByteArray newer =
    "[Version]\nstable=2.7.0.1\nbeta=2.6.0.115\n[Downloads]\nstable=https://example.org/q.exe\n";

}  // namespace

// Each test prepares settings in the temporary folder, builds a service on them, starts a check
// and lets finish() run the event loop until the service is idle. The effects are then read in
// three places: the stored settings, the dialog signal and the server's list of requests. The
// server is started once and shared by the tests, so its routes and request list carry over from
// one test to the next.
class tst_UpdateCheckService : public QObject {
    Q_OBJECT
private:
    // Declared before the server, so it is destroyed after it; the folder with the server's TLS
    // files outlives the server.
    QTemporaryDir m_dir;
    std::unique_ptr<LocalHttpsServer> m_server;
    // The service's idea of today, counted in days. It stands still, so an expected date can be
    // compared exactly.
    double m_now = 45000.0;

    TUpdateCheckService::Config config(const QString& defaultUrl) {
        TUpdateCheckService::Config c;
        c.defaultUrl = defaultUrl;
        c.dataFolder = m_dir.path();
        c.currentVersion = "2.6.0.115";
        // The service asks for the time through this function and so reads m_now at the moment of
        // the call, not a copy taken when it was built.
        c.now = [this] { return m_now; };
        // Shorter than the 10 seconds finish() allows, so a check without an answer ends by its
        // own time-out first.
        c.timeoutMs = 2000;
        return c;
    }

    // Lets a started check run to its end.
    static bool finish(TUpdateCheckService& service) {
        QDeadlineTimer deadline(10000);
        // The wait has to process events, since the network replies arrive through the event loop;
        // a plain sleep would never let the check end.
        while (service.Running() && !deadline.hasExpired())
            QTest::qWait(10);
        return !service.Running();
    }

private slots:
    void initTestCase() {
        m_server = std::make_unique<LocalHttpsServer>(m_dir.filePath("tls"));
        // When this fails, Qt Test runs none of the test slots, so they may rely on a listening
        // server.
        QVERIFY2(m_server->IsListening(), qPrintable(m_server->Error()));
        m_server->SetVersionFile("/up-to-date.ini", upToDate);
        m_server->SetVersionFile("/newer.ini", newer);
    }

    void theFirstStartAsksOnce_data() {
        QTest::addColumn<bool>("answer");
        QTest::newRow("yes") << true;
        QTest::newRow("no") << false;
    }

    void theFirstStartAsksOnce() {
        QFETCH(bool, answer);
        SettingsInFolder f(m_dir.path());
        // Set to the opposite of what is expected below, so the later false can only come from the
        // first start itself.
        f.settings.SetCheckStableOnly(true);
        TUpdateCheckService service(f.settings, config(m_server->Url("/up-to-date.ini")));
        int asked = 0;
        // Earlier tests have left requests in the list, so only the growth from here on can be
        // tested.
        const qsizetype before = m_server->Requests().size();
        service.AutoUpdateCheck([&] {
            ++asked;
            return answer;
        });
        QCOMPARE(asked, 1);
        // The default address is stored whatever the answer is. A stored address is also what lets
        // the second start below pass without a question.
        QCOMPARE(f.settings.VersionInfoUrl(), m_server->Url("/up-to-date.ini"));
        QCOMPARE(f.settings.AutomaticUpdateCheck(), answer);
        QCOMPARE(f.settings.CheckStableOnly(), false);
        QVERIFY(finish(service));
        // A yes leads to a check at once, one request; a no leads to none.
        QCOMPARE(m_server->Requests().size(), before + (answer ? 1 : 0));

        // The next start does not ask again.
        service.AutoUpdateCheck([&] { return ++asked, true; });
        QCOMPARE(asked, 1);
        QVERIFY(finish(service));
    }

    void aBuildWithoutAnAddressNeverAsksAndSaysSoWhenAsked() {
        SettingsInFolder f(m_dir.path());
        TUpdateCheckService service(f.settings, config(QString()));
        QSignalSpy dialogs(&service, &TUpdateCheckService::DialogRequested);
        bool asked = false;
        service.AutoUpdateCheck([&] { return asked = true; });
        QVERIFY(!asked);
        QVERIFY(!f.settings.AutomaticUpdateCheck());
        QCOMPARE(dialogs.size(), 0);

        service.RunUpdateCheck(false);
        // No event loop has run since the call, so the dialog is requested directly and no
        // download comes first.
        QCOMPARE(dialogs.size(), 1);
        QCOMPARE(dialogs.front().front().value<UpdateCheckRules::DialogTexts>().status,
                 UpdateCheckRules::TextsForNoAddress().status);
    }

    void theAutomaticCheckRunsEveryThirtyDays_data() {
        QTest::addColumn<double>("daysSinceLast");
        QTest::addColumn<bool>("checks");
        QTest::newRow("never checked") << -1.0 << true;
        QTest::newRow("29 days") << 29.0 << false;
        QTest::newRow("31 days") << 31.0 << true;
    }

    void theAutomaticCheckRunsEveryThirtyDays() {
        QFETCH(double, daysSinceLast);
        QFETCH(bool, checks);
        SettingsInFolder f(m_dir.path());
        f.settings.SetVersionInfoUrl(m_server->Url("/up-to-date.ini"));
        f.settings.SetAutomaticUpdateCheck(true);
        // A negative number stands for "never" and is stored as 0. Otherwise the date is counted
        // back from the clock: 29 days gives 44971, 31 days gives 44969.
        f.settings.SetLastUpdateCheck(daysSinceLast < 0 ? 0.0 : m_now - daysSinceLast);
        // The default differs from the stored address and has no file on the server. If the
        // service used it, the fetch would fail and the date tested below would not be set.
        TUpdateCheckService service(f.settings, config(m_server->Url("/elsewhere.ini")));
        QSignalSpy dialogs(&service, &TUpdateCheckService::DialogRequested);
        const qsizetype before = m_server->Requests().size();
        service.AutoUpdateCheck({});
        QCOMPARE(service.Running(), checks);
        QVERIFY(finish(service));
        QCOMPARE(m_server->Requests().size(), before + (checks ? 1 : 0));
        // Up to date: an automatic check says nothing, but counts as done.
        QCOMPARE(dialogs.size(), 0);
        if (checks)
            QCOMPARE(f.settings.LastUpdateCheck(), m_now);
    }

    void whatEachCheckShows_data() {
        QTest::addColumn<QString>("path");
        QTest::addColumn<bool>("automatic");
        QTest::addColumn<bool>("shown");
        QTest::addColumn<bool>("counted");
        QTest::newRow("manual, up to date") << "/up-to-date.ini" << false << true << true;
        QTest::newRow("manual, newer") << "/newer.ini" << false << true << true;
        // A failed check is not counted: the old date stays, so the automatic check is due again
        // at the next start, not 30 days later.
        QTest::newRow("manual, missing") << "/missing.ini" << false << true << false;
        QTest::newRow("automatic, up to date") << "/up-to-date.ini" << true << false << true;
        QTest::newRow("automatic, newer") << "/newer.ini" << true << true << true;
        QTest::newRow("automatic, missing is silent") << "/missing.ini" << true << false << false;
    }

    void whatEachCheckShows() {
        QFETCH(QString, path);
        QFETCH(bool, automatic);
        QFETCH(bool, shown);
        QFETCH(bool, counted);
        SettingsInFolder f(m_dir.path());
        f.settings.SetVersionInfoUrl(m_server->Url(path));
        // Any date other than m_now will do; it shows whether the check has overwritten it.
        f.settings.SetLastUpdateCheck(40000.0);
        TUpdateCheckService service(f.settings, config(QString()));
        QSignalSpy dialogs(&service, &TUpdateCheckService::DialogRequested);
        QSignalSpy running(&service, &TUpdateCheckService::RunningChanged);
        service.RunUpdateCheck(automatic);
        QVERIFY(service.Running());
        // A second request while one runs starts nothing.
        service.RunUpdateCheck(automatic);
        QVERIFY(finish(service));
        // One change to running and one back. If the second request had started a check of its
        // own, there would be more.
        QCOMPARE(running.size(), 2);
        QCOMPARE(dialogs.size(), shown ? 1 : 0);
        QCOMPARE(f.settings.LastUpdateCheck(), counted ? m_now : 40000.0);
    }

    void theFileMovesTheNextCheck() {
        m_server->SetVersionFile("/old.ini",
                                 "[Version]\nstable=2.6.0.115\nbeta=2.6.0.115\n[Downloads]\n"
                                 "versioninfo=" +
                                     m_server->HttpUrl("/new.ini").toLatin1() + "\n");
        m_server->SetVersionFile("/new.ini", upToDate);
        SettingsInFolder f(m_dir.path());
        f.settings.SetVersionInfoUrl(m_server->Url("/old.ini"));
        TUpdateCheckService service(f.settings, config(QString()));
        service.RunUpdateCheck(true);
        QVERIFY(finish(service));
        QCOMPARE(f.settings.VersionInfoUrl(), m_server->Url("/new.ini"));
        // The clock has not moved since the first check, yet this one must fetch: the 30-day rule
        // applies in AutoUpdateCheck, not in RunUpdateCheck.
        service.RunUpdateCheck(true);
        QVERIFY(finish(service));
        QCOMPARE(m_server->Requests().last(), QStringLiteral("/new.ini"));
    }

    void closingDuringACheckAbortsIt() {
        m_server->SetRoute("/hanging.ini", {200, "OK", {}, true});
        SettingsInFolder f(m_dir.path());
        f.settings.SetVersionInfoUrl(m_server->Url("/hanging.ini"));
        auto* service = new TUpdateCheckService(f.settings, config(QString()));
        QSignalSpy dialogs(service, &TUpdateCheckService::DialogRequested);
        service->RunUpdateCheck(false);
        // Waits until the request has reached the server, so the deletion hits a check that is
        // truly under way.
        QTRY_VERIFY(m_server->Requests().contains("/hanging.ini"));
        delete service;
        // Gives a late reply or queued signal the chance to arrive; without this the two tests
        // below would pass too easily.
        QTest::qWait(100);
        QCOMPARE(dialogs.size(), 0);
        QCOMPARE(f.settings.LastUpdateCheck(), 0.0);
    }
};

QTEST_GUILESS_MAIN(tst_UpdateCheckService)
#include "tst_UpdateCheckService.moc"
