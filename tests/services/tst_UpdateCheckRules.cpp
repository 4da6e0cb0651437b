// The rules of the update check that need no server: version comparison, the address
// rules, the 30-day rule and the dialog's texts.
#include "UpdateCheckRules.h"
#include "VersionCompare.h"

#include <QTest>

// Each test slot is fed by the slot of the same name ending in _data: that one builds a table, and
// Qt Test then runs the test once per row, reading the columns back by name. The rules are called
// with plain values and compared with the row's expected result, so no row depends on another, on
// a clock or on a network.
class tst_UpdateCheckRules : public QObject {
    Q_OBJECT
private slots:
    void comparesVersions_data() {
        QTest::addColumn<QString>("candidate");
        QTest::addColumn<QString>("current");
        QTest::addColumn<bool>("newer");
        QTest::newRow("equal") << "2.6.0.115"
                               << "2.6.0.115" << false;
        QTest::newRow("build") << "2.6.0.116"
                               << "2.6.0.115" << true;
        QTest::newRow("older") << "2.5.9.999"
                               << "2.6.0.115" << false;
        // Fields compare as numbers: 10 is more than 6, although as text "2.10" sorts before "2.6"
        // because '1' comes before '6'. The next row swaps the two sides, so a comparison that
        // merely answers true would fail.
        QTest::newRow("two-digit minor is newer") << "2.10.0.1"
                                                  << "2.6.0.115" << true;
        QTest::newRow("two-digit minor is not older") << "2.6.0.115"
                                                      << "2.10.0.1" << false;
        // The same trap in the build field, where the number of digits grows: as text "1000" sorts
        // before "999".
        QTest::newRow("build 1000 after 999") << "2.6.0.1000"
                                              << "2.6.0.999" << true;
        QTest::newRow("trailing zero is no update") << "2.6.0.0"
                                                    << "2.6" << false;
        QTest::newRow("no version information") << "2.6.0.115"
                                                << "" << true;
        // "115b" is not a number, so the numeric comparison cannot decide and plain text order
        // does: 'b' comes after 'a'.
        QTest::newRow("text falls back to text order") << "2.6.0.115b"
                                                       << "2.6.0.115a" << true;
        QTest::newRow("text older") << "beta"
                                    << "gamma" << false;
    }

    void comparesVersions() {
        QFETCH(QString, candidate);
        QFETCH(QString, current);
        QFETCH(bool, newer);
        QCOMPARE(VersionCompare::IsNewer(candidate, current), newer);
    }

    // Versions of equal field widths compare as they did when versions were text, so a file
    // written for the old rule gives the same answers.
    void equalWidthsAgreeWithTextOrder() {
        const QStringList versions{"2.6.0.115", "2.6.0.120", "2.6.1.100",
                                   "2.7.0.001", "3.0.0.000", "2.6.0.115"};
        for (const QString& a : versions) {
            // The inner loop covers the whole list again, so each pair is tried in both directions
            // and each version against itself, where both sides must be false.
            for (const QString& b : versions)
                QCOMPARE(VersionCompare::IsNewer(a, b), a > b);
        }
    }

    void addresses_data() {
        QTest::addColumn<QString>("address");
        QTest::addColumn<QString>("made");
        QTest::addColumn<bool>("https");
        QTest::newRow("http") << "http://a.org/v.ini"
                              << "https://a.org/v.ini" << true;
        QTest::newRow("upper-case HTTP") << "HTTP://a.org/v.ini"
                                         << "https://a.org/v.ini" << true;
        QTest::newRow("https kept") << "https://a.org/v.ini"
                                    << "https://a.org/v.ini" << true;
        // Only the scheme at the start is rewritten. A replacement across the whole text would
        // also alter the address carried in the query and so change what is requested.
        QTest::newRow("only the first") << "http://a.org/?u=http://b"
                                        << "https://a.org/?u=http://b" << true;
        QTest::newRow("ftp") << "ftp://a.org/v.ini"
                             << "ftp://a.org/v.ini" << false;
        QTest::newRow("javascript") << "javascript:alert(1)"
                                    << "javascript:alert(1)" << false;
        // The right scheme is not enough: with three slashes the host part is empty, so the
        // address is refused although it begins with https.
        QTest::newRow("no host") << "https:///v.ini"
                                 << "https:///v.ini" << false;
        QTest::newRow("empty") << ""
                               << "" << false;
    }

    void addresses() {
        QFETCH(QString, address);
        QFETCH(QString, made);
        QFETCH(bool, https);
        QCOMPARE(UpdateCheckRules::MakeHttps(address), made);
        QCOMPARE(UpdateCheckRules::IsHttpsAddress(UpdateCheckRules::MakeHttps(address)), https);
    }

    void checksEveryThirtyDays_data() {
        QTest::addColumn<double>("last");
        QTest::addColumn<double>("now");
        QTest::addColumn<bool>("due");
        QTest::newRow("never") << 0.0 << 45000.0 << true;
        QTest::newRow("29 days") << 45000.0 << 45029.0 << false;
        // The limit is exclusive: 45030 - 45000 is 30, which is not yet due. Changing the
        // comparison to "at least 30" breaks this row.
        QTest::newRow("exactly 30 days") << 45000.0 << 45030.0 << false;
        QTest::newRow("31 days") << 45000.0 << 45031.0 << true;
    }

    void checksEveryThirtyDays() {
        QFETCH(double, last);
        QFETCH(double, now);
        QFETCH(bool, due);
        QCOMPARE(UpdateCheckRules::IsUpdateCheckDue(last, now), due);
    }

    void dialogTexts_data() {
        QTest::addColumn<int>("result");
        QTest::addColumn<bool>("stable");
        QTest::addColumn<QString>("status");
        QTest::addColumn<QString>("status2");
        QTest::addColumn<bool>("link");
        QTest::newRow("up to date")
            << int(ucrUpToDate) << true << "There is no newer version of Quillan available."
            << "You currently have version 2.6.0.115." << false;
        QTest::newRow("stable") << int(ucrNewVersionAvailable) << true
                                << "Stable version 2.7.0.1 of Quillan is available for download."
                                << "You currently have version 2.6.0.115." << true;
        QTest::newRow("beta") << int(ucrNewVersionAvailable) << false
                              << "Beta version 2.7.0.1 of Quillan is available for download."
                              << "You currently have version 2.6.0.115." << true;
        // The second line is built from lastError: "Not Found" gets the prefix "Error: " and a
        // closing full stop.
        QTest::newRow("missing file") << int(ucrMissingFile) << true
                                      << "Error: We failed to download the version information."
                                      << "Error: Not Found." << false;
        QTest::newRow("missing info")
            << int(ucrMissingInfo) << true
            << "Error: The information we need is missing from the version information."
            << "" << false;
        QTest::newRow("time-out")
            << int(ucrTimeOut) << true
            << "Downloading the version information took too long. Maybe the server is offline."
            << "" << false;
        QTest::newRow("unknown")
            << int(ucrUnknown) << true
            << "An unknown error occurred while trying to download the version info."
            << "Error: Not Found." << false;
    }

    void dialogTexts() {
        QFETCH(int, result);
        QFETCH(bool, stable);
        QFETCH(QString, status);
        QFETCH(QString, status2);
        QFETCH(bool, link);
        UpdateCheckOutcome o;
        // The table carries the result as a plain int, which QTest can store without a meta-type
        // for the enum, so it is cast back here.
        o.result = TUpdateCheckResult(result);
        o.currentVersion = "2.6.0.115";
        o.updatedVersion = "2.7.0.1";
        o.isStableVersion = stable;
        o.download = "https://example.org/setup.exe";
        // The error text and the download address are filled in for each row, even where the
        // result has no use for them. A row that expects neither therefore proves that the result
        // decides what is shown, not whichever fields happen to be set.
        o.lastError = "Not Found";
        const UpdateCheckRules::DialogTexts t = UpdateCheckRules::TextsFor(o);
        QCOMPARE(t.status, status);
        QCOMPARE(t.status2, status2);
        QCOMPARE(t.download.isEmpty(), !link);
        // The third line belongs to the link: both are present for a newer version and both are
        // empty otherwise.
        QCOMPARE(t.status3.isEmpty(), !link);
    }
};

QTEST_GUILESS_MAIN(tst_UpdateCheckRules)
#include "tst_UpdateCheckRules.moc"
