// The small rules of the editor: the size and zoom boxes, the Ctrl+wheel zoom steps, which
// addresses become links, and the special characters' Unicode blocks.
#include "EditBarRules.h"
#include "UnicodeBlocks.h"
#include "UrlDetection.h"

#include <QtTest>

#include <unicode/uchar.h>

// Tests rules that need no editor or window, calling each one directly with plain values. QtTest
// pairs a slot with the function of the same name ending in _data and runs the slot once per row,
// so a renamed slot must take its data function along. The tests share no state and can run in any
// order. Rules that may refuse an input return an optional, which the tests fold to 0, so a 0 in
// those tables stands for a refusal.
class tst_EditorRules : public QObject {
    Q_OBJECT
private slots:
    void fontSizeBox_data();
    void fontSizeBox();
    void zoomBox();
    void wheelZoom_data();
    void wheelZoom();
    void links_data();
    void links();
    void blocksAreIcusBlocks();
    void blockOfCharacter_data();
    void blockOfCharacter();
    void gridCellOfBlockStart();
};

// The rows sit on both sides of each limit: 5 and 97 are refused, 6 and 96 pass. Blanks around a
// number are ignored, but "10.5" is refused as a whole and not cut to 10.
void tst_EditorRules::fontSizeBox_data() {
    QTest::addColumn<QString>("typed");
    QTest::addColumn<int>("size");  // 0: the size stays
    QTest::newRow("5") << QStringLiteral("5") << 0;
    QTest::newRow("6") << QStringLiteral("6") << 6;
    QTest::newRow("96") << QStringLiteral("96") << 96;
    QTest::newRow("97") << QStringLiteral("97") << 0;
    QTest::newRow("blanks") << QStringLiteral(" 14 ") << 14;
    QTest::newRow("fraction") << QStringLiteral("10.5") << 0;
    QTest::newRow("text") << QStringLiteral("big") << 0;
}

void tst_EditorRules::fontSizeBox() {
    QFETCH(QString, typed);
    QFETCH(int, size);
    // Folding with 0 is unambiguous because 0 lies outside the accepted sizes 6 to 96.
    QCOMPARE(EditBarRules::FontSizeFromText(typed).value_or(0), size);
}

void tst_EditorRules::zoomBox() {
    QCOMPARE(EditBarRules::ZoomFromText(QStringLiteral("150")), 150);
    QCOMPARE(EditBarRules::ZoomFromText(QStringLiteral("150%")), 150);
    // Unlike the size box, the zoom box has no refusal here: text that is no number gives 100.
    QCOMPARE(EditBarRules::ZoomFromText(QStringLiteral("huge")), 100);
    QVERIFY(EditBarRules::IsAcceptedZoom(2));
    QVERIFY(EditBarRules::IsAcceptedZoom(6400));
    QVERIFY(!EditBarRules::IsAcceptedZoom(1));
    QVERIFY(!EditBarRules::IsAcceptedZoom(6401));
}

// A wheel step is 10. The upper limit applies to the zoom before the step, so 495 may still go to
// 505 while 500 goes nowhere. Downwards, 20 reaches 10, but 15 stays out of reach of a step.
void tst_EditorRules::wheelZoom_data() {
    QTest::addColumn<int>("zoom");
    QTest::addColumn<bool>("up");
    QTest::addColumn<int>("result");  // 0: the wheel is the editor's (no zoom change)
    QTest::newRow("495 up") << 495 << true << 505;
    QTest::newRow("500 up") << 500 << true << 0;
    QTest::newRow("100 down") << 100 << false << 90;
    QTest::newRow("20 down") << 20 << false << 10;
    QTest::newRow("15 down") << 15 << false << 0;
}

void tst_EditorRules::wheelZoom() {
    QFETCH(int, zoom);
    QFETCH(bool, up);
    QFETCH(int, result);
    QCOMPARE(EditBarRules::WheelZoom(zoom, up).value_or(0), result);
}

void tst_EditorRules::links_data() {
    QTest::addColumn<QString>("text");
    QTest::addColumn<QStringList>("links");
    // The comma and the final full stop belong to the sentence and are cut off. The closing
    // bracket of "(y)" stays, because its opening bracket is inside the address.
    QTest::newRow("web, in a sentence")
        << QStringLiteral("See https://example.org/a?b=1, or http://x.nl/(y).")
        << QStringList{QStringLiteral("https://example.org/a?b=1"),
                       QStringLiteral("http://x.nl/(y)")};
    QTest::newRow("ftp and mail") << QStringLiteral("ftp://files.org/x mailto:a@b.org")
                                  << QStringList{QStringLiteral("ftp://files.org/x"),
                                                 QStringLiteral("mailto:a@b.org")};
    // Here the opening bracket stands before the address, so the closing one is not part of it.
    QTest::newRow("in brackets") << QStringLiteral("(https://example.org)")
                                 << QStringList{QStringLiteral("https://example.org")};
    QTest::newRow("other schemes are no links")
        << QStringLiteral("file:///etc/passwd javascript:alert(1) data:x smb://h/s www.x.org")
        << QStringList{};
    QTest::newRow("a scheme alone") << QStringLiteral("http:// mailto:") << QStringList{};
}

void tst_EditorRules::links() {
    QFETCH(QString, text);
    QFETCH(QStringList, links);
    QStringList found;
    for (const UrlDetection::Link& link : UrlDetection::LinksIn(text)) {
        // Compares the address with the piece of text it came from, so a wrong Start or Length
        // fails even when the address itself is right.
        QCOMPARE(text.mid(link.Start, link.Length), link.Url.toString());
        found.append(link.Url.toString());
    }
    // Comparing the whole list also fixes the order and catches links too many.
    QCOMPARE(found, links);
}

void tst_EditorRules::blocksAreIcusBlocks() {
    // The offered ranges are the standard blocks: first and last character in the block.
    const QList<UnicodeBlocks::Block>& blocks = UnicodeBlocks::Offered();
    QCOMPARE(blocks.size(), 30);
    QCOMPARE(QString::fromLatin1(blocks.first().Name), QStringLiteral("Basic Latin"));
    QCOMPARE(QString::fromLatin1(blocks.last().Name), QStringLiteral("Specials"));
    // ICU is asked for the block of each end. The character after Last must belong to another
    // block, so a range that stops short of its block's end fails.
    for (const UnicodeBlocks::Block& b : blocks) {
        QCOMPARE(int(ublock_getCode(UChar32(b.First))), b.IcuCode);
        QCOMPARE(int(ublock_getCode(UChar32(b.Last))), b.IcuCode);
        QVERIFY(ublock_getCode(UChar32(b.Last + 1)) != b.IcuCode);
    }
}

void tst_EditorRules::blockOfCharacter_data() {
    QTest::addColumn<uint>("character");
    QTest::addColumn<QString>("block");  // empty: not offered, "(none)"
    QTest::newRow("thorn") << 0xFEu << QStringLiteral("Latin-1 Supplement");
    // U+017F is the last character of its block, so this row fails if the end of a range is taken
    // as exclusive.
    QTest::newRow("long s") << 0x17Fu << QStringLiteral("Latin Extended-A");
    QTest::newRow("alef") << 0x5D0u << QStringLiteral("Hebrew");
    QTest::newRow("euro") << 0x20ACu << QStringLiteral("Currency Symbols");
    QTest::newRow("Thai") << 0xE01u << QString();
    // Lies above U+FFFF, so the character has to travel as a full code point and not as one UTF-16
    // unit.
    QTest::newRow("astral letter") << 0x1D50Cu << QString();
}

void tst_EditorRules::blockOfCharacter() {
    QFETCH(uint, character);
    QFETCH(QString, block);
    // A negative index means that no offered block holds the character, and it must be tested
    // before it is used on the list.
    const int index = UnicodeBlocks::OfferedIndexOf(character);
    QCOMPARE(index < 0 ? QString() : QString::fromLatin1(UnicodeBlocks::Offered()[index].Name),
             block);
}

void tst_EditorRules::gridCellOfBlockStart() {
    // The grid starts at character 32: Latin-1 Supplement is the row of character 128.
    QCOMPARE(UnicodeBlocks::CellOfBlockStart(0x80, 20).Row, (128 - 32) / 20);
    // With 20 columns, character 128 is cell 96, which is row 4, column 16.
    QCOMPARE(UnicodeBlocks::CellOfBlockStart(0x80, 20).Column, (128 - 32) % 20);
    // Character 0 lies before the grid's first cell, so the row is held at 0 and does not become
    // negative.
    QCOMPARE(UnicodeBlocks::CellOfBlockStart(0x00, 20).Row, 0);
    // 0xD835 is half of a surrogate pair and 0xFFFF is a noncharacter. 0x1D50C, whose UTF-16 form
    // begins with that same 0xD835, is fine as a whole.
    QVERIFY(!UnicodeBlocks::IsInsertable(0xD835));
    QVERIFY(!UnicodeBlocks::IsInsertable(0xFFFF));
    QVERIFY(UnicodeBlocks::IsInsertable(0x1D50C));
    // DEL and the C1 controls would not survive a save; their neighbours are text.
    for (char32_t c : {0x7Fu, 0x80u, 0x85u, 0x9Fu})
        QVERIFY2(!UnicodeBlocks::IsInsertable(c), qPrintable(QString::number(c, 16)));
    // 0x7E and 0xA0 are the direct neighbours of the refused range 0x7F to 0x9F.
    for (char32_t c : {0x7Eu, 0xA0u, 0xFEu})
        QVERIFY2(UnicodeBlocks::IsInsertable(c), qPrintable(QString::number(c, 16)));
}

// Starts without a GUI application, so a test that creates a widget cannot be added here without
// changing this macro.
QTEST_GUILESS_MAIN(tst_EditorRules)
#include "tst_EditorRules.moc"
