// The correction rules as tables: word-ending keys, the word a key ends, the capital rules
// and the second space.
#include "AutoCorrectRules.h"

#include <QTest>

// The rules are called as plain functions, without an editor or a store. The tables for WordBefore
// and SwallowsSecondSpace belong together, because the second takes the first's result.
class tst_AutoCorrectRules : public QObject {
    Q_OBJECT

private slots:
    // Goes through the first 512 code units one by one, so a key wrongly added to the rule fails
    // as surely as one left out.
    void wordEndingKeys() {
        for (char16_t c = 0; c < 0x200; ++c) {
            // Tab, carriage return and the ASCII signs around digits and letters end a word. Line
            // feed (10), delete (127) and everything from 128 up do not, so accented letters stay
            // inside words.
            const bool expected = c == 9 || c == 13 || (c >= 32 && c <= 47) ||
                                  (c >= 58 && c <= 64) || (c >= 91 && c <= 96) ||
                                  (c >= 123 && c <= 126);
            QVERIFY2(IsWordEndingKey(QChar(c)) == expected, qPrintable(QString::number(c)));
        }
    }

    // The result is the run of characters after the last word-ending key. When the text itself
    // ends with such a key, the result is that one character, not an empty string.
    void wordBefore_data() {
        QTest::addColumn<QString>("before");
        QTest::addColumn<QString>("word");
        QTest::newRow("empty") << ""
                               << "";
        QTest::newRow("one word") << "TWo"
                                  << "TWo";
        QTest::newRow("after a space") << "the teh"
                                       << "teh";
        QTest::newRow("after punctuation") << "(teh"
                                           << "teh";
        // The apostrophe is code 39, within 32 to 47, so it splits the word and only the "t" is
        // left.
        QTest::newRow("after an apostrophe") << "don't"
                                             << "t";
        QTest::newRow("ends with a space") << "teh "
                                           << " ";
        QTest::newRow("ends with a full stop") << "teh."
                                               << ".";
        QTest::newRow("accented letters") << "über Größe"
                                          << "Größe";
        QTest::newRow("digits") << "page 12b"
                                << "12b";
    }
    void wordBefore() {
        QFETCH(QString, before);
        QFETCH(QString, word);
        QCOMPARE(WordBefore(before), word);
    }

    // The three switches are independent: two capitals at the start, the exception for IJ, and a
    // capital in second place only.
    void correctCapitals_data() {
        QTest::addColumn<QString>("word");
        QTest::addColumn<bool>("twoCaps");
        QTest::addColumn<bool>("ij");
        QTest::addColumn<bool>("secondCap");
        QTest::addColumn<QString>("expected");  // empty: unchanged
        QTest::newRow("TWo") << "TWo" << true << true << false << "Two";
        QTest::newRow("TWo, rule off") << "TWo" << false << true << false << "";
        // The third letter is a capital too, so the word counts as written in capitals on purpose.
        // "TWo" differs only there and is corrected.
        QTest::newRow("TWO stays") << "TWO" << true << true << false << "";
        QTest::newRow("IJsland kept") << "IJsland" << true << true << false << "";
        QTest::newRow("IJsland without exception")
            << "IJsland" << true << false << false << "Ijsland";
        // With two letters there is no third to tell a slip from an abbreviation, so both forms
        // stay even with all the rules on.
        QTest::newRow("two letters IT") << "IT" << true << true << true << "";
        QTest::newRow("two letters iT") << "iT" << true << true << true << "";
        QTest::newRow("tHe with second-cap") << "tHe" << true << true << true << "The";
        QTest::newRow("tHe without it") << "tHe" << true << true << false << "";
        QTest::newRow("tHE stays") << "tHE" << true << true << true << "";
        QTest::newRow("ÄRger") << "ÄRger" << true << true << false << "Ärger";
        QTest::newRow("digit first") << "1St" << true << true << true << "";
        QTest::newRow("second not capital") << "Abc" << true << true << true << "";
    }
    void correctCapitals() {
        QFETCH(QString, word);
        QFETCH(bool, twoCaps);
        QFETCH(bool, ij);
        QFETCH(bool, secondCap);
        QFETCH(QString, expected);
        // The options are filled by position and all are bool, so a changed order of fields would
        // still compile and quietly test the wrong rule.
        const auto corrected = CorrectCapitals(word, {twoCaps, ij, secondCap});
        QCOMPARE(corrected.value_or(QString()), expected);
    }

    // A space is swallowed only directly after another space and with the option on. Another key,
    // or a space after a tab or a full stop, goes through.
    void secondSpace_data() {
        QTest::addColumn<QString>("before");
        QTest::addColumn<QChar>("key");
        QTest::addColumn<bool>("option");
        QTest::addColumn<bool>("swallowed");
        QTest::newRow("space after space") << "a " << QChar(' ') << true << true;
        QTest::newRow("option off") << "a " << QChar(' ') << false << false;
        QTest::newRow("space after tab") << "a\t" << QChar(' ') << true << false;
        QTest::newRow("space after full stop") << "a." << QChar(' ') << true << false;
        QTest::newRow("comma after space") << "a " << QChar(',') << true << false;
    }
    void secondSpace() {
        QFETCH(QString, before);
        QFETCH(QChar, key);
        QFETCH(bool, option);
        QFETCH(bool, swallowed);
        // The text passes through WordBefore first: "a " becomes " ", which is how the rule sees
        // that a space came before.
        QCOMPARE(SwallowsSecondSpace(key, WordBefore(before), option), swallowed);
    }
};

QTEST_GUILESS_MAIN(tst_AutoCorrectRules)
#include "tst_AutoCorrectRules.moc"
