// Date-time values in the settings file: the 80-bit float notation against known bytes,
// the locale string notation, and the reading rule between them.
#include "DateTimeCodec.h"
#include "IniStorage.h"

#include <QTest>

// Checks DateTimeCodec directly and through IniStorage::ReadDateTime. A date-time is a double
// counting days from 30 December 1899, with the time of day as the fraction. It is stored either
// as 20 hex digits holding an 80-bit float or as text in a locale's notation. The tests go from
// the bytes, through the choice between the notations, to the limits of what QDateTime conversion
// accepts.
class tst_DateTimeCodec : public QObject {
    Q_OBJECT
private slots:
    void floatNotation_data() {
        QTest::addColumn<double>("value");
        QTest::addColumn<QString>("hex");
        // The bytes are stored lowest first: eight of mantissa, then two of sign and exponent.
        // Here the mantissa is 8000000000000000, whose top bit is the explicit leading 1, and the
        // exponent is 3FFF, the bias for 2^0.
        QTest::newRow("one") << 1.0 << "0000000000000080FF3F";
        QTest::newRow("zero") << 0.0 << "00000000000000000000";
        // The sign is the top bit of the last byte, so 3FFF becomes BFFF.
        QTest::newRow("minus one") << -1.0 << "0000000000000080FFBF";
        QTest::newRow("half a day") << 0.5 << "0000000000000080FE3F";
        QTest::newRow("two") << 2.0 << "00000000000000800040";
        // 1.75 days: 1.11b, mantissa C000...
        QTest::newRow("fraction") << 1.75 << "00000000000000E0FF3F";
        // 45000.25 = 1010111111001000.01b: 16 integer bits, exponent 15.
        QTest::newRow("date with time") << 45000.25 << "000000000040C8AF0E40";
        // 700.5 = 1010111100.1b, so the mantissa starts AF20 and the exponent is 9: 3FFF + 9 =
        // 4008, with the sign C008, stored as 08C0.
        QTest::newRow("negative date") << -700.5 << "00000000000020AF08C0";
    }
    void floatNotation() {
        QFETCH(double, value);
        QFETCH(QString, hex);
        QCOMPARE(DateTimeCodec::EncodeFloat(value), hex);
        QCOMPARE(DateTimeCodec::DecodeFloat(hex).value(), value);
    }

    // The 80-bit format has a wider mantissa and exponent range than a double, so even 4.9e-324,
    // the smallest double above zero, must survive the trip.
    void roundTripsAnyDouble() {
        for (double v : {1e-300, 3.14159265358979, -123456.789, 1.0 / 3.0, 4.9e-324}) {
            QCOMPARE(DateTimeCodec::DecodeFloat(DateTimeCodec::EncodeFloat(v)).value(), v);
        }
    }

    void readingRule_data() {
        QTest::addColumn<QString>("stored");
        QTest::addColumn<double>("expected");  // -999 for the default
        QTest::newRow("float") << "0000000000000080FF3F" << 1.0;
        QTest::newRow("lower-case hex") << "0000000000000080ff3f" << 1.0;
        // Only the first 20 digits count; the rest is ignored.
        QTest::newRow("extra digits ignored") << "0000000000000080FF3F1234" << 1.0;
        // With 19 digits it is no float, and it is no date text either, so the default comes back.
        QTest::newRow("too few digits") << "0000000000000080FF3" << -999.0;
        QTest::newRow("empty") << "" << -999.0;
        QTest::newRow("string date") << "31-12-1899" << 1.0;
        QTest::newRow("string time only") << "12:00:00" << 0.5;
        // 1 January 1900 is day 2, and 06:00 is a quarter of a day: 2.25.
        QTest::newRow("string date and time") << "1-1-1900 06:00:00" << 2.25;
        QTest::newRow("neither") << "yesterday" << -999.0;
        // Exponent 7FFF marks infinity or not-a-number, which is no date, so the default is used.
        QTest::newRow("infinity bytes") << "0000000000000080FF7F" << -999.0;
    }
    void readingRule() {
        QFETCH(QString, stored);
        QFETCH(double, expected);
        IniStorage s(QString{});
        s.WriteString("When", stored);
        QCOMPARE(s.ReadDateTime("When", -999.0), expected);
    }

    void stringNotationRoundTrips() {
        const QLocale locale(QLocale::Dutch, QLocale::Netherlands);
        const double value = 45000.75;
        const QString text = DateTimeCodec::EncodeString(value, locale);
        QCOMPARE(DateTimeCodec::DecodeString(text, locale).value(), value);
    }

    void dateTimeConversion() {
        QCOMPARE(DateTimeCodec::FromDateTime(QDateTime(QDate(1899, 12, 30), QTime(0, 0))), 0.0);
        // Before day zero the fraction still counts the time forward from midnight but is added to
        // the size of the number: 29 December is -1 and 06:00 makes it -1.25, not -0.75.
        QCOMPARE(DateTimeCodec::FromDateTime(QDateTime(QDate(1899, 12, 29), QTime(6, 0))), -1.25);
        QCOMPARE(DateTimeCodec::ToDateTime(-1.25), QDateTime(QDate(1899, 12, 29), QTime(6, 0)));
        QCOMPARE(DateTimeCodec::ToDateTime(2.5), QDateTime(QDate(1900, 1, 1), QTime(12, 0)));
        // Day -693593 is 1 January of year 1 and day 2958465 is 31 December 9999. Both outer days
        // must still convert, also with a time of day.
        QCOMPARE(DateTimeCodec::ToDateTime(-693593.5), QDateTime(QDate(1, 1, 1), QTime(12, 0)));
        QCOMPARE(DateTimeCodec::ToDateTime(2958465.5),
                 QDateTime(QDate(9999, 12, 31), QTime(12, 0)));
    }

    // Found by fuzzing: a stored value far past the year 9999 overflowed the day count.
    void valuesWithoutADate_data() {
        QTest::addColumn<QString>("stored");
        // All these digits are valid hex, so the text is read as a float. The last bytes, 1641,
        // give exponent 4116, which is 279 above 3FFF.
        QTest::newRow("fuzz input, 6.5e83 days") << "00000744073709551641";
        QTest::newRow("past the year 9999") << DateTimeCodec::EncodeFloat(2958466.0);
        QTest::newRow("before the year 1") << DateTimeCodec::EncodeFloat(-693594.0);
    }
    void valuesWithoutADate() {
        QFETCH(QString, stored);
        const std::optional<double> days = DateTimeCodec::Decode(stored, QLocale::c());
        // Decoding itself succeeds, as the value is a proper number; only the step to a calendar
        // date fails, giving an invalid QDateTime and an empty string instead of a wrong date.
        QVERIFY(days);
        QVERIFY(!DateTimeCodec::ToDateTime(*days).isValid());
        QCOMPARE(DateTimeCodec::EncodeString(*days, QLocale::c()), QString());
    }
};

QTEST_GUILESS_MAIN(tst_DateTimeCodec)
#include "tst_DateTimeCodec.moc"
