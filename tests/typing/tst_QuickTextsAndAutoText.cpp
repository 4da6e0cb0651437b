// Quick-text coding and captions, and the autotext expansion with its counter.
#include "AutoText.h"
#include "IniFile.h"
#include "QuickTextCoding.h"

#include <QTest>

// These tests call free functions with tables of input and expected output, without a window or a
// database. A quick text is encoded to a form that fits on one line of the settings file, passed
// through that file and decoded again; escapes the encoder doesn't write are only decoded. The
// autotext tests expand a definition with an image path and a callback that supplies the counter,
// which is called once for each counter placeholder.
class tst_QuickTextsAndAutoText : public QObject {
    Q_OBJECT

private slots:
    void quickTextCoding_data() {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("stored");
        QTest::newRow("plain") << "Dear Sir"
                               << "Dear Sir";
        // Only spaces at the ends are coded; the one between the words stays as it is.
        QTest::newRow("spaces at the ends") << "  two words  "
                                            << "\\x20\\x20two words\\x20\\x20";
        QTest::newRow("only spaces") << "   "
                                     << "\\x20\\x20\\x20";
        QTest::newRow("paragraph break") << "one\rtwo"
                                         << "one\\rtwo";
        // Controls with a letter escape of their own use it, the others become two lower-case hex
        // digits: 1 gives \x01 and 31 gives \x1f.
        QTest::newRow("controls") << QString("a\tb\nc") + QChar(7) + QChar(8) + QChar(11) +
                                         QChar(12) + QChar(1) + QChar(0x1f)
                                  << "a\\tb\\nc\\a\\b\\v\\f\\x01\\x1f";
        // The backslash has to be doubled, or the "\x" of the path would look like the start of a
        // hex escape when read back.
        QTest::newRow("quote and backslash") << "say \"C:\\x\""
                                             << "say \\\"C:\\\\x\\\"";
        QTest::newRow("non-ASCII kept") << "Grüße – ſ"
                                        << "Grüße – ſ";
        // Found by fuzzing: the settings file dropped the no-break space at the end.
        QTest::newRow("other spaces at the ends")
            << QString::fromUtf8("\u3000Café – 📜\r\n\u00A0")
            << QString::fromUtf8("\u3000Café – 📜\\r\\n\u00A0");
    }
    // Every row is checked in both directions, so encoding must not only give the expected form
    // but also lose nothing.
    void quickTextCoding() {
        QFETCH(QString, text);
        QFETCH(QString, stored);
        QCOMPARE(EncodeQuickText(text), stored);
        QCOMPARE(DecodeQuickText(stored), text);
        // The stored form comes back whole from the settings file.
        IniFile file;
        file.setValue(QStringLiteral("TMainForm"), QStringLiteral("Text0"), stored);
        IniFile reread;
        QVERIFY(reread.parse(file.serialise()));
        // A missing key reads as an empty string, which differs from every stored form in the
        // table and so fails the comparison.
        QCOMPARE(reread.value(QStringLiteral("TMainForm"), QStringLiteral("Text0")).value_or(""),
                 stored);
    }

    // Values written by hand or by older versions read leniently.
    void quickTextDecodingOfOtherEscapes_data() {
        QTest::addColumn<QString>("stored");
        QTest::addColumn<QString>("text");
        QTest::newRow("apostrophe and question mark") << "\\'\\?"
                                                      << "'?";
        // An octal escape takes three digits at most: \101 is 65, "A"; in \0612 the digits 061
        // give 49, "1", and the 2 stays an ordinary character.
        QTest::newRow("octal") << "\\101\\0612"
                               << "A12";
        // A hex escape ends at the first character that is no hex digit: \xA is 10 and the "z"
        // follows, while \x4 ends with the text.
        QTest::newRow("one hex digit, upper case")
            << "\\xAz\\x4" << QString(QChar(10)) + "z" + QChar(4);
        // An escape that can't be read keeps its backslash, here and in the two rows below, so no
        // character of the text is lost.
        QTest::newRow("x without a digit") << "\\xg"
                                           << "\\xg";
        QTest::newRow("unknown escape") << "\\q"
                                        << "\\q";
        QTest::newRow("backslash at the end") << "end\\"
                                              << "end\\";
    }
    void quickTextDecodingOfOtherEscapes() {
        QFETCH(QString, stored);
        QFETCH(QString, text);
        QCOMPARE(DecodeQuickText(stored), text);
    }

    void quickTextCaption_data() {
        QTest::addColumn<int>("length");
        QTest::addColumn<QString>("shown");
        const QString fifty = QString("abcdefghij").repeated(5);
        QTest::newRow("35 characters") << 35 << fifty.left(35);
        // The suffix starts at 36 characters although nothing is cut yet; the cut itself comes at
        // 40, as the 50-character row shows.
        QTest::newRow("36 characters") << 36 << fifty.left(36) + " (...)";
        QTest::newRow("50 characters") << 50 << fifty.left(40) + " (...)";
    }
    void quickTextCaption() {
        QFETCH(int, length);
        QFETCH(QString, shown);
        const QString text = QString("abcdefghij").repeated(5).left(length);
        // The slot number comes first, with "&" making it the access key of the menu entry.
        QCOMPARE(QuickTextCaption(3, text), "&3 " + shown);
    }

    void autoText_data() {
        QTest::addColumn<QString>("definition");
        QTest::addColumn<QString>("image");
        QTest::addColumn<QString>("text");
        QTest::newRow("default") << "%n[%f]%n%n"
                                 << "/scans/page12.jpg"
                                 << "\n[page12]\n\n";
        // The dot in the directory "a.b" must not count as the start of the extension. The
        // directory keeps its final slash and the extension its dot.
        QTest::newRow("parts of the name") << "%F|%p|%f|%e"
                                           << "/scans/a.b/page 3.tif"
                                           << "/scans/a.b/page 3.tif|/scans/a.b/|page 3|.tif";
        // Without an image the file placeholders give nothing, but the text around them stays.
        QTest::newRow("no image") << "[%F%p%f%e]"
                                  << ""
                                  << "[]";
        QTest::newRow("percent") << "100%%"
                                 << ""
                                 << "100%";
        // A percent sign with nothing after it is dropped; the space before it stays.
        QTest::newRow("trailing percent") << "end %"
                                          << ""
                                          << "end ";
        // An unknown letter loses only its percent sign, while %t is a tab.
        QTest::newRow("other letter") << "%x%t"
                                      << ""
                                      << "x\t";
        QTest::newRow("case matters") << "%N"
                                      << "/a/b.jpg"
                                      << "N";
    }
    void autoText() {
        QFETCH(QString, definition);
        QFETCH(QString, image);
        QFETCH(QString, text);
        // No definition in the table has a counter placeholder, so an empty callback will do.
        QCOMPARE(ExpandAutoText(definition, image, {}), text);
    }

    void eachCounterPlaceholderAdvancesTheCounter() {
        int value = 1;
        // Hands out the current value and then raises it, so the first call gives 1 and leaves 2.
        const auto next = [&] { return QString::number(value++); };
        QCOMPARE(ExpandAutoText(u"p%c-%c%n", "", next), QString("p1-2\n"));
        QCOMPARE(ExpandAutoText(u"%c", "", next), QString("3"));
        QCOMPARE(ExpandAutoText(u"no counter", "", next), QString("no counter"));
        // Three placeholders took 1, 2 and 3. The text without one must not have called the
        // callback, or the value would be 5.
        QCOMPARE(value, 4);
    }
};

// Nothing here needs a widget, so the test runs with a QCoreApplication and no display.
QTEST_GUILESS_MAIN(tst_QuickTextsAndAutoText)
#include "tst_QuickTextsAndAutoText.moc"
