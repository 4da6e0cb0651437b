// The counter notation of the options dialog and the autoreplacement file name rule.
#include "OptionsRules.h"

#include <QTest>

// The rules are called directly, without a dialog or settings, mostly through tables in which one
// row is one call. Counter texts are checked in both directions, first by fixed examples and then
// by writing values and reading them back. The file name table covers the folder, the extension
// and the choice between the two list formats.
class tst_OptionsRules : public QObject {
    Q_OBJECT
private slots:
    void parseCounterValue_data() {
        QTest::addColumn<int>("type");
        QTest::addColumn<QString>("text");
        QTest::addColumn<int>("value");
        QTest::newRow("number") << 0 << "12" << 12;
        QTest::newRow("not a number") << 0 << "12a" << 1;
        // A leaf has two sides: the back of leaf n is 2n, so "3v" is 6, and the front is 2n - 1,
        // so "3" is 5.
        QTest::newRow("folio verso") << 1 << "3v" << 6;
        QTest::newRow("folio verso upper case") << 1 << "3V" << 6;
        QTest::newRow("folio recto") << 1 << "3" << 5;
        // Text that yields no usable leaf falls back to 1, the front of the first leaf.
        QTest::newRow("v alone") << 1 << "v" << 1;
        QTest::newRow("x") << 1 << "x" << 1;
        QTest::newRow("empty") << 1 << "" << 1;
        // 2 × 0 = 0 lies below the first side, so it counts as unusable.
        QTest::newRow("leaf 0") << 1 << "0v" << 1;
        QTest::newRow("negative leaf") << 1 << "-2" << 1;
        // Doubling 2000000000 would pass the largest 32-bit int, 2147483647, so the range has to
        // be checked before multiplying.
        QTest::newRow("leaf past the range") << 1 << "2000000000" << 1;
    }
    void parseCounterValue() {
        QFETCH(int, type);
        QFETCH(QString, text);
        QFETCH(int, value);
        QCOMPARE(OptionsRules::ParseCounterValue(type, text), value);
    }

    void counterTextReadsBackAsTheSameValue() {
        // Values 1 to 9 cover both sides of leaves 1 to 4 and the front of leaf 5.
        for (int v = 1; v <= 9; ++v) {
            const QString text = OptionsRules::CounterValueText(1, v);
            QCOMPARE(OptionsRules::ParseCounterValue(1, text), v);
        }
        QCOMPARE(OptionsRules::CounterValueText(1, 6), QString("3v"));
        QCOMPARE(OptionsRules::CounterValueText(1, 5), QString("3"));
        QCOMPARE(OptionsRules::CounterValueText(1, 0), QString("1"));
        QCOMPARE(OptionsRules::CounterValueText(0, 42), QString("42"));
    }

    void autoReplaceFileName_data() {
        QTest::addColumn<QString>("typed");
        QTest::addColumn<bool>("sqlite");
        QTest::addColumn<QString>("result");
        QTest::newRow("bare legacy list") << "mylist.txt" << true << "/data/Quillan/mylist.qad";
        QTest::newRow("bare, no SQLite") << "mylist.txt" << false << "/data/Quillan/mylist.qac";
        QTest::newRow("database kept") << "/lists/words.qad" << true << "/lists/words.qad";
        QTest::newRow("legacy kept") << "/lists/words.qac" << true << "/lists/words.qac";
        // The comparison is case-sensitive: ".QAD" is not taken for ".qad" and is replaced.
        QTest::newRow("compared exactly") << "/lists/WORDS.QAD" << true << "/lists/WORDS.qad";
        QTest::newRow("no extension") << "/lists/words" << true << "/lists/words.qad";
        // The search for an extension must stop at the last slash; otherwise the name would be cut
        // to "/lists.qad".
        QTest::newRow("dot in a folder") << "/lists.old/words" << true << "/lists.old/words.qad";
        // A backslash counts as a folder separator too, so this name is not treated as bare and
        // put below the program's data folder.
        QTest::newRow("windows folder") << "C:\\lists\\words.txt" << true << "C:\\lists\\words.qad";
    }
    void autoReplaceFileName() {
        QFETCH(QString, typed);
        QFETCH(bool, sqlite);
        QFETCH(QString, result);
        QCOMPARE(OptionsRules::AutoReplaceFileName(typed, "/data/Quillan", sqlite), result);
    }
};

QTEST_GUILESS_MAIN(tst_OptionsRules)
#include "tst_OptionsRules.moc"
