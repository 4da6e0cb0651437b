// The mail hand-over keeps every part of a report where it belongs: the body of a mail,
// never an option of the mail program or a field of a mailto address.
#include "MailHandOver.h"

#include <QTest>
#include <QUrlQuery>

class tst_MailHandOver : public QObject {
    Q_OBJECT
private slots:
    void hostileTextStaysInTheBody_data() {
        QTest::addColumn<QString>("body");
        QTest::newRow("fields") << "Bad page&cc=evil@example.org&attach=/etc/passwd";
        QTest::newRow("escapes") << "100% sure %41 # not a fragment ? = +";
        QTest::newRow("options") << "--attach /etc/passwd";
        QTest::newRow("lines") << "first\nsecond\r\nthird";
    }

    void hostileTextStaysInTheBody() {
        QFETCH(QString, body);
        const QUrl url = MailHandOver::MailtoUrl("bugs@example.org", "Quillan bug report", body);
        QCOMPARE(url.scheme(), QString("mailto"));
        QCOMPARE(url.path(), QString("bugs@example.org"));
        QVERIFY(url.fragment().isEmpty());
        const QUrlQuery query(url);
        QCOMPARE(query.queryItems().size(), 2);
        QCOMPARE(query.queryItemValue("subject", QUrl::FullyDecoded),
                 QString("Quillan bug report"));
        QCOMPARE(query.queryItemValue("body", QUrl::FullyDecoded), body);

        const QStringList args = MailHandOver::Arguments("bugs@example.org", "Subject", body);
        QCOMPARE(args, QStringList({"--utf8", "--to", "bugs@example.org", "--subject", "Subject",
                                    "--body", body}));
    }

    void aLongReportIsCutToFitOneArgument() {
        const QString body(200000, 'x');
        const QString sent = MailHandOver::Arguments({}, "S", body).last();
        QVERIFY(sent.size() < 64 * 1024);
        QVERIFY(sent.startsWith(QString(MailHandOver::kMaxBodyChars, 'x')));
        QVERIFY(sent.endsWith("copy the full report with Ctrl+C.)"));
        // Without an address the recipient is left to the user.
        QVERIFY(!MailHandOver::Arguments({}, "S", "b").contains("--to"));
    }
};

QTEST_GUILESS_MAIN(tst_MailHandOver)
#include "tst_MailHandOver.moc"
