// Lengths typed in the ruler's and the dialogs' units, the tab list's display, and the tab
// dialog's list of stops (sorted, one per position).
#include "MeasurementUnits.h"
#include "TabStopList.h"

#include <QLocale>
#include <QtTest>

using namespace MeasurementUnits;

// Qt Test runs the private slots in declaration order, initTestCase first. A slot ending in _data
// fills the table that its namesake then reads with QFETCH, once per row, so column names and
// types must agree in both.
class tst_MeasurementUnits : public QObject {
    Q_OBJECT
private slots:
    void initTestCase() { QLocale::setDefault(QLocale::c()); }
    void readLength_data();
    void readLength();
    void readInTheUsersLocale();
    void formatPosition_data();
    void formatPosition();
    void valuesShownReadBackUnchanged();
    void tabStopList();
};

void tst_MeasurementUnits::readLength_data() {
    QTest::addColumn<QString>("text");
    QTest::addColumn<int>("unit");
    QTest::addColumn<bool>("allowNegative");
    QTest::addColumn<int>("points");  // -1: refused with a message
    QTest::newRow("2.54 cm") << QStringLiteral("2.54") << int(mtCentimeters) << false << 72;
    // A unit in the text wins over the dialog's: 1 in is 72 pt, where 1 cm would be 28.
    QTest::newRow("1 in typed in a cm dialog")
        << QStringLiteral("1 in") << int(mtCentimeters) << false << 72;
    QTest::newRow("unit without a blank, any case")
        << QStringLiteral(" 25.4MM ") << int(mtCentimeters) << false << 72;
    QTest::newRow("picas") << QStringLiteral("2pi") << int(mtInches) << false << 24;
    QTest::newRow("points round to the nearest")
        << QStringLiteral("1.6") << int(mtPoints) << false << 2;
    // 1 / 2.54 * 72 is 28.35, which rounds to 28.
    QTest::newRow("1.00 cm") << QStringLiteral("1.00") << int(mtCentimeters) << false << 28;
    QTest::newRow("negative first line") << QStringLiteral("-0.5") << int(mtInches) << true << -36;
    QTest::newRow("negative where it may not be")
        << QStringLiteral("-0.5") << int(mtInches) << false << -1;
    QTest::newRow("letters") << QStringLiteral("abc") << int(mtCentimeters) << false << -1;
    QTest::newRow("a unit alone") << QStringLiteral("cm") << int(mtCentimeters) << false << -1;
    QTest::newRow("empty") << QString() << int(mtCentimeters) << false << -1;
    QTest::newRow("two numbers") << QStringLiteral("1 2") << int(mtCentimeters) << false << -1;
    // 100 in is 7200 pt and refused. The limit cannot drop below 1584 pt, which
    // valuesShownReadBackUnchanged expects to be read.
    QTest::newRow("longer than a page") << QStringLiteral("100") << int(mtInches) << false << -1;
    // A NaN compares false with both ends of a range, so a range test alone need not stop it.
    QTest::newRow("not a number") << QStringLiteral("nan") << int(mtInches) << false << -1;
}

void tst_MeasurementUnits::readLength() {
    QFETCH(QString, text);
    QFETCH(int, unit);
    QFETCH(bool, allowNegative);
    QFETCH(int, points);
    const Reading r = ReadLength(text, TMeasurementUnit(unit), QLocale::c(), allowNegative);
    // As -1 marks a refusal here, no row can expect a length of -1 pt; the round trip below covers
    // that value.
    if (points == -1) {
        QVERIFY(!r.Points);
        QVERIFY(!r.Message.isEmpty());
    } else {
        QCOMPARE(r.Points.value_or(-99999), points);
        QVERIFY(r.Message.isEmpty());
    }
}

void tst_MeasurementUnits::readInTheUsersLocale() {
    const QLocale german(QLocale::German);
    QCOMPARE(ReadLength(QStringLiteral("2,54"), mtCentimeters, german, false).Points.value_or(0),
             72);
    // A point still reads as a decimal point where a comma is the locale's.
    QCOMPARE(ReadLength(QStringLiteral("2.54"), mtCentimeters, german, false).Points.value_or(0),
             72);
    QCOMPARE(ReadWholePoints(QStringLiteral("12"), german).Points.value_or(0), 12);
    // Whole points take neither a fraction nor a negative number, while ReadLength rounds 1.6 pt
    // to 2.
    QVERIFY(!ReadWholePoints(QStringLiteral("1.5"), QLocale::c()).Points);
    QVERIFY(!ReadWholePoints(QStringLiteral("-3"), QLocale::c()).Points);
}

void tst_MeasurementUnits::formatPosition_data() {
    QTest::addColumn<int>("points");
    QTest::addColumn<int>("unit");
    QTest::addColumn<QString>("text");
    QTest::newRow("72 pt in cm") << 72 << int(mtCentimeters) << QStringLiteral("2.54 cm");
    QTest::newRow("42 pt in cm") << 42 << int(mtCentimeters) << QStringLiteral("1.48 cm");
    // 85 / 72 * 2.54 is 2.9986, which rounds to 3.00; the trailing zeros are dropped.
    QTest::newRow("85 pt in cm") << 85 << int(mtCentimeters) << QStringLiteral("3 cm");
    QTest::newRow("one decimal") << 108 << int(mtInches) << QStringLiteral("1.5 in");
    QTest::newRow("whole inches") << 144 << int(mtInches) << QStringLiteral("2 in");
    QTest::newRow("picas") << 18 << int(mtPicas) << QStringLiteral("1.5 pi");
}

void tst_MeasurementUnits::formatPosition() {
    QFETCH(int, points);
    QFETCH(int, unit);
    QFETCH(QString, text);
    QCOMPARE(FormatPosition(points, TMeasurementUnit(unit), QLocale::c()), text);
}

void tst_MeasurementUnits::valuesShownReadBackUnchanged() {
    // Every whole point shown with two decimals reads back as the same point, in every unit:
    // a value the user only looked at never moves.
    for (TMeasurementUnit unit : {mtInches, mtCentimeters, mtMillimeters, mtPoints, mtPicas}) {
        // Two decimals are enough even for the coarsest unit: in inches the display is off by at
        // most 0.005 in, or 0.36 pt, which is under half a point. For example, 1 pt shows as 0.01
        // in, reads as 0.72 pt and rounds back to 1.
        for (int points = -200; points <= 1584; ++points) {
            const QString shown = FormatValue(points, unit, QLocale::c());
            const Reading r = ReadLength(shown, unit, QLocale::c(), true);
            QVERIFY2(r.Points && *r.Points == points,
                     qPrintable(QStringLiteral("%1 pt as %2").arg(points).arg(shown)));
        }
    }
}

void tst_MeasurementUnits::tabStopList() {
    TabStopList list;
    // Set returns the index at which the stop now stands, so the caller can select it in the
    // sorted list.
    QCOMPARE(list.Set({72, taLeft, 0}), 0);
    QCOMPARE(list.Set({36, taRight, 1}), 0);  // sorted in
    QCOMPARE(list.Set({144, taCenter, 0}), 2);
    QCOMPARE(list.Set({72, taDecimal, 2}), 1);  // the same place: changed, not added
    QCOMPARE(list.Count(), 3);
    // The extra parentheses keep the commas inside the braces from splitting the macro's
    // arguments.
    QCOMPARE(list.Tabs()[1], (TTabObj{72, taDecimal, 2}));
    // The list is 36, 72, 144 at this point, so 100 goes in at index 2 and pushes 144 to 3.
    QCOMPARE(list.Set({100, taBar, 3}), 2);
    QCOMPARE(list.Tabs()[2].Leader, 0);  // a bar has no leader

    // Into the paragraph's stops and back.
    const QList<RtfFormat::TabStop> stops = list.ToTabStops();
    QCOMPARE(stops.size(), 4);
    QCOMPARE(stops[1].Type, QTextOption::DelimiterTab);
    // A twip is a twentieth of a point: 72 * 20 = 1440.
    QCOMPARE(stops[1].Twips, 1440);
    QVERIFY(stops[2].Bar);
    QCOMPARE(TabStopList(stops).Tabs(), list.Tabs());

    QCOMPARE(list.Clear(3), 2);  // the last one: the one before it is selected
    // Clearing 36 moves 72 to index 0, which becomes the selection.
    QCOMPARE(list.Clear(0), 0);  // the one now at that index
    QCOMPARE(list.Count(), 2);
    list.ClearAll();
    // With nothing left to clear or select, the index is -1.
    QCOMPARE(list.Clear(0), -1);
}

QTEST_GUILESS_MAIN(tst_MeasurementUnits)
#include "tst_MeasurementUnits.moc"
