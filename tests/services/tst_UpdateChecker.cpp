// The update checker against a real HTTPS server on a loopback port: the evaluation of the
// version file, the server's failures, the time-out, the address rules and the abort.
#include "LocalHttpsServer.h"
#include "TPellUpdateChecker.h"
#include "UpdateCheckRules.h"

#include <QFile>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>

// Each test puts a file or a canned reply on the shared server, points a new checker at it and
// runs it through check(), which waits for the Finished signal. The outcome is then read from the
// checker itself, and where it matters from the server's request list and the copy saved on disk.
// Versions, allowed releases and time-out are set before the check starts. Tests in which no
// result may arrive call Execute themselves and watch the signal instead.
class tst_UpdateChecker : public QObject {
    Q_OBJECT
private:
    QTemporaryDir m_dir;
    std::unique_ptr<LocalHttpsServer> m_server;

    // Runs one check to its end; false when it did not start.
    bool check(TPellUpdateChecker& checker) {
        // The spy is connected before the start so that no signal is missed.
        QSignalSpy finished(&checker, &TPellUpdateChecker::Finished);
        if (!checker.Execute())
            return false;
        // wait() only sees a signal that comes after it is called, so Finished must arrive through
        // the event loop, not from within Execute. The count then rejects a check that reports its
        // end twice.
        return finished.wait(10000) && finished.size() == 1;
    }

    // One path for all the tests, so a copy saved by one of them is still there for the next.
    QString localFile() const { return m_dir.filePath(QStringLiteral("versions.ini")); }

private slots:
    void initTestCase() {
        m_server = std::make_unique<LocalHttpsServer>(m_dir.filePath(QStringLiteral("tls")));
        QVERIFY2(m_server->IsListening(), qPrintable(m_server->Error()));
    }

    void evaluatesTheVersionFile_data() {
        QTest::addColumn<QByteArray>("file");
        QTest::addColumn<bool>("betasToo");
        QTest::addColumn<int>("result");
        QTest::addColumn<QString>("updatedVersion");
        QTest::addColumn<bool>("isStable");
        QTest::addColumn<QString>("download");

        // The stable address is http and the beta address https, so the rows show both the
        // rewriting and an address left as it is.
        const QByteArray downloads =
            "[Downloads]\nstable=http://example.org/stable.exe\nbeta=https://example.org/"
            "beta.exe\n";
        // The file names downloads, but without a newer version neither the version nor the
        // address is passed on.
        QTest::newRow("up to date") << QByteArray("[Version]\nstable=2.6.0.115\n") + downloads
                                    << false << int(ucrUpToDate) << "" << true << "";
        QTest::newRow("newer stable, http made https")
            << QByteArray("[Version]\nstable=2.7.0.130\n") + downloads << false
            << int(ucrNewVersionAvailable) << "2.7.0.130" << true
            << "https://example.org/stable.exe";
        QTest::newRow("numbers, not text: 2.10 is newer than 2.6")
            << QByteArray("[Version]\nstable=2.10.0.1\n") + downloads << false
            << int(ucrNewVersionAvailable) << "2.10.0.1" << true
            << "https://example.org/stable.exe";
        QTest::newRow("newer beta")
            << QByteArray("[Version]\nstable=2.6.0.115\nbeta=2.6.1.120\n") + downloads << true
            << int(ucrNewVersionAvailable) << "2.6.1.120" << false
            << "https://example.org/beta.exe";
        QTest::newRow("beta ignored when only stable is asked")
            << QByteArray("[Version]\nstable=2.6.0.115\nbeta=2.6.1.120\n") + downloads << false
            << int(ucrUpToDate) << "" << true << "";
        QTest::newRow("newer stable beats an older newer beta")
            << QByteArray("[Version]\nstable=2.7.0.130\nbeta=2.6.1.120\n") + downloads << true
            << int(ucrNewVersionAvailable) << "2.7.0.130" << true
            << "https://example.org/stable.exe";
        // Here the beta wins the same comparison, 2.8 against 2.7, and version, stable flag and
        // download address all switch to the beta together.
        QTest::newRow("beta newer than the newer stable")
            << QByteArray("[Version]\nstable=2.7.0.130\nbeta=2.8.0.1\n") + downloads << true
            << int(ucrNewVersionAvailable) << "2.8.0.1" << false << "https://example.org/beta.exe";
        // The stable version has already been taken over when the beta key turns out to be absent,
        // so the version and address stay filled in beside the error. Code that uses the checker
        // must look at the result first; a version that is not empty does not mean an update.
        QTest::newRow("missing beta key hides even a newer stable")
            << QByteArray("[Version]\nstable=2.7.0.130\n") + downloads << true
            << int(ucrMissingInfo) << "2.7.0.130" << true << "https://example.org/stable.exe";
        QTest::newRow("no stable key") << QByteArray("[Version]\nbeta=2.7.0.1\n") + downloads
                                       << true << int(ucrMissingInfo) << "" << true << "";
        // A page sent with status 200 in place of the file has no version keys, so it ends as
        // missing information and not as "up to date".
        QTest::newRow("not an ini file at all")
            << QByteArray("<html>moved</html>") << false << int(ucrMissingInfo) << "" << true << "";
    }

    void evaluatesTheVersionFile() {
        QFETCH(QByteArray, file);
        QFETCH(bool, betasToo);
        QFETCH(int, result);
        QFETCH(QString, updatedVersion);
        QFETCH(bool, isStable);
        QFETCH(QString, download);

        m_server->SetVersionFile(QStringLiteral("/versions.ini"), file);
        TPellUpdateChecker checker(m_server->Url(QStringLiteral("/versions.ini")), localFile());
        checker.SetCurrentVersion(QStringLiteral("2.6.0.115"));
        checker.SetAllowedReleases(betasToo ? rtStableAndBeta : rtStable);
        QVERIFY(check(checker));
        QCOMPARE(int(checker.UpdateCheckResult()), result);
        QCOMPARE(checker.UpdatedVersion(), updatedVersion);
        QCOMPARE(checker.IsStableVersion(), isStable);
        QCOMPARE(checker.Download(), download);
        // The checker names itself to the server with the version set by SetCurrentVersion, so
        // that call also shapes the request.
        QCOMPARE(m_server->LastUserAgent(), QByteArray("Quillan 2.6.0.115"));
        // The file fetched is kept in the data folder.
        QFile kept(localFile());
        QVERIFY(kept.open(QIODevice::ReadOnly));
        // The copy is byte for byte what the server sent, and it is kept for each of the rows,
        // even when the content could not be evaluated.
        QCOMPARE(kept.readAll(), file);
    }

    void serverFailures_data() {
        QTest::addColumn<int>("status");
        QTest::addColumn<QByteArray>("reason");
        QTest::addColumn<int>("result");
        // Only the 404 is told apart as a missing file; the 500 row ends as an unknown error. The
        // dialog has a different text for each.
        QTest::newRow("404") << 404 << QByteArray("Not Found") << int(ucrMissingFile);
        QTest::newRow("500") << 500 << QByteArray("Internal Server Error") << int(ucrUnknown);
    }

    void serverFailures() {
        QFETCH(int, status);
        QFETCH(QByteArray, reason);
        QFETCH(int, result);
        // Removes the copy left by an earlier test or row, which would otherwise make the last
        // test of this slot fail.
        QFile::remove(localFile());
        // The body is a valid version file with a very high version on purpose: if the checker
        // looked at the body before the status, it would report 9.9.9.9.
        m_server->SetRoute(QStringLiteral("/failing.ini"),
                           {status, reason, "[Version]\nstable=9.9.9.9\n", false});
        TPellUpdateChecker checker(m_server->Url(QStringLiteral("/failing.ini")), localFile());
        checker.SetCurrentVersion(QStringLiteral("2.6.0.115"));
        QVERIFY(check(checker));
        QCOMPARE(int(checker.UpdateCheckResult()), result);
        // The error text is the reason phrase from the status line, as sent by the server.
        QCOMPARE(checker.LastError(), QString::fromLatin1(reason));
        // An error page is not a version file: it is neither evaluated nor kept.
        QVERIFY(checker.UpdatedVersion().isEmpty());
        QVERIFY(!QFile::exists(localFile()));
    }

    void aServerThatNeverAnswersTimesOut() {
        // The last field makes the server take the request and hold back its answer, so only the
        // checker's own timer can end the check.
        m_server->SetRoute(QStringLiteral("/silent.ini"), {200, "OK", {}, true});
        TPellUpdateChecker checker(m_server->Url(QStringLiteral("/silent.ini")), localFile());
        checker.SetTimeout(300);
        QElapsedTimer clock;
        clock.start();
        QVERIFY(check(checker));
        QCOMPARE(int(checker.UpdateCheckResult()), int(ucrTimeOut));
        // Far above the 300 ms set, to allow for a slow machine, but well below the 10 seconds
        // check() would wait.
        QVERIFY(clock.elapsed() < 5000);
        QVERIFY(!checker.Running());
    }

    void anHttpAddressIsFetchedOverHttps() {
        m_server->SetVersionFile(QStringLiteral("/plain.ini"), "[Version]\nstable=2.6.0.115\n");
        TPellUpdateChecker checker(m_server->HttpUrl(QStringLiteral("/plain.ini")), localFile());
        checker.SetCurrentVersion(QStringLiteral("2.6.0.115"));
        // The address is already https before Execute is called, so no plain request is ever made
        // and then redirected.
        QCOMPARE(checker.Url(), m_server->Url(QStringLiteral("/plain.ini")));
        QVERIFY(check(checker));
        QCOMPARE(int(checker.UpdateCheckResult()), int(ucrUpToDate));
        QCOMPARE(m_server->Requests().last(), QStringLiteral("/plain.ini"));
    }

    void anythingButHttpsIsNotFetched_data() {
        QTest::addColumn<QString>("address");
        QTest::newRow("ftp") << "ftp://127.0.0.1/versions.ini";
        QTest::newRow("file") << "file:///etc/passwd";
        QTest::newRow("no host") << "https:///versions.ini";
        QTest::newRow("empty") << "";
    }

    void anythingButHttpsIsNotFetched() {
        QFETCH(QString, address);
        const qsizetype before = m_server->Requests().size();
        TPellUpdateChecker checker(address, localFile());
        QSignalSpy finished(&checker, &TPellUpdateChecker::Finished);
        // A refused address is reported by the return value alone, with no Finished signal. A
        // caller that only waits for the signal would wait forever.
        QVERIFY(!checker.Execute());
        QCOMPARE(int(checker.UpdateCheckResult()), int(ucrUnknown));
        // Leaves time for a queued signal or a stray request to show up before both are counted.
        QTest::qWait(50);
        QCOMPARE(finished.size(), 0);
        QCOMPARE(m_server->Requests().size(), before);
    }

    void aDownloadAddressThatIsNotHttpsIsNotALink() {
        m_server->SetVersionFile(
            QStringLiteral("/ftp.ini"),
            "[Version]\nstable=3.0.0.1\n[Downloads]\nstable=ftp://example.org/q.exe\n");
        TPellUpdateChecker checker(m_server->Url(QStringLiteral("/ftp.ini")), localFile());
        checker.SetCurrentVersion(QStringLiteral("2.6.0.115"));
        QVERIFY(check(checker));
        QCOMPARE(int(checker.UpdateCheckResult()), int(ucrNewVersionAvailable));
        // The checker hands on the address as the file gives it, since only http is rewritten.
        // Whoever turns it into a link has to pass it through SafeHttpsUrl, which answers with an
        // invalid URL here.
        QCOMPARE(checker.Download(), QStringLiteral("ftp://example.org/q.exe"));
        QVERIFY(!UpdateCheckRules::SafeHttpsUrl(checker.Download()).isValid());
    }

    void theFileMovesTheNextCheck_data() {
        QTest::addColumn<QString>("versioninfo");
        QTest::addColumn<QString>("next");
        QTest::newRow("https") << "https://example.org/v2.ini"
                               << "https://example.org/v2.ini";
        QTest::newRow("http made https") << "http://example.org/v2.ini"
                                         << "https://example.org/v2.ini";
        // The empty second column stands for "keeps the address it was given"; the comparison at
        // the end of the test puts in the server's own address.
        QTest::newRow("anything else ignored") << "ftp://example.org/v2.ini"
                                               << "";
    }

    void theFileMovesTheNextCheck() {
        QFETCH(QString, versioninfo);
        QFETCH(QString, next);
        m_server->SetVersionFile(QStringLiteral("/moving.ini"),
                                 "[Version]\nstable=2.6.0.115\n[Downloads]\nversioninfo=" +
                                     versioninfo.toLatin1() + "\n");
        TPellUpdateChecker checker(m_server->HttpUrl(QStringLiteral("/moving.ini")), localFile());
        QVERIFY(check(checker));
        // The checker was built with the http form, so the address kept is the https form of it.
        // The new address is only remembered for a later check: nothing is fetched from it here.
        QCOMPARE(checker.VersionInfoUrl(),
                 next.isEmpty() ? m_server->Url(QStringLiteral("/moving.ini")) : next);
    }

    void aServerWithAnUntrustedCertificateIsNotBelieved() {
        // A second server with its own folder for the TLS files, whose certificate the checker has
        // no reason to accept.
        LocalHttpsServer stranger(m_dir.filePath(QStringLiteral("stranger")), false);
        QVERIFY2(stranger.IsListening(), qPrintable(stranger.Error()));
        stranger.SetVersionFile(QStringLiteral("/versions.ini"), "[Version]\nstable=9.0.0.0\n");
        TPellUpdateChecker checker(stranger.Url(QStringLiteral("/versions.ini")), localFile());
        QVERIFY(check(checker));
        // A failed TLS connection still ends in a normal Finished signal and is classed with the
        // missing file, not with the unknown errors.
        QCOMPARE(int(checker.UpdateCheckResult()), int(ucrMissingFile));
        QVERIFY(!checker.LastError().isEmpty());
        // The connection breaks off during the handshake, before any HTTP request is sent, so the
        // server has nothing to list.
        QVERIFY(stranger.Requests().isEmpty());
    }

    void destroyingARunningCheckAbortsIt() {
        m_server->SetRoute(QStringLiteral("/slow.ini"), {200, "OK", {}, true});
        // Created on the heap so that the test can choose the moment of destruction, while the spy
        // lives on to be counted afterwards.
        auto* checker =
            new TPellUpdateChecker(m_server->Url(QStringLiteral("/slow.ini")), localFile());
        QSignalSpy finished(checker, &TPellUpdateChecker::Finished);
        QVERIFY(checker->Execute());
        QTRY_VERIFY(m_server->Requests().contains(QStringLiteral("/slow.ini")));
        // Confirms that the check is still open; otherwise the deletion would prove nothing about
        // aborting.
        QVERIFY(checker->Running());
        delete checker;
        QTest::qWait(100);
        QCOMPARE(finished.size(), 0);
    }
};

// Supplies a main() with a QCoreApplication, enough for the event loop that the network code needs
// and usable without a display.
QTEST_GUILESS_MAIN(tst_UpdateChecker)
#include "tst_UpdateChecker.moc"
