// The formatting commands on a document without a widget: which text a character command
// changes, the underline pair, paragraph indents by IndentAmount, numbering, the heading
// and bullet cycles, and the paragraph dialog changing only what the user changed.
#include "ParagraphGeometry.h"
#include "RtfFormat.h"
#include "TextFormatting.h"

#include <QTextBlock>
#include <QTextDocument>
#include <QTextList>
#include <QtTest>

using namespace TextFormatting;

namespace {

// A cursor without a selection, which is what makes the character commands look for the word
// around the caret.
QTextCursor caretAt(QTextDocument& doc, int position) {
    QTextCursor c(&doc);
    c.setPosition(position);
    return c;
}

// The anchor stays at from, so characters from to to - 1 are selected: 0 and 4 cover all of
// "word".
QTextCursor selection(QTextDocument& doc, int from, int to) {
    QTextCursor c(&doc);
    c.setPosition(from);
    c.setPosition(to, QTextCursor::KeepAnchor);
    return c;
}

// A cursor reports the format of the character before it, hence the + 1: for character 0 the caret
// goes to position 1.
QTextCharFormat formatAt(QTextDocument& doc, int position) {
    return caretAt(doc, position + 1).charFormat();
}

}  // namespace

// Each test builds its own QTextDocument, runs commands on a cursor and then reads the result back
// from the document rather than from the cursor, so a command that changed only the cursor would
// fail. The two slots with a _data partner run once per row.
class tst_TextFormatting : public QObject {
    Q_OBJECT
private slots:
    void currentText_data();
    void currentText();
    void toggleOnMixedSelectionSetsAll();
    void underlineAndDoubleUnderline();
    void automaticColorRemovesTheColor();
    void indents_data();
    void indents();
    void numberingReplacesBullets();
    void bulletCycle();
    void headingCycle();
    void paragraphDialogChangesOnlyWhatChanged();
};

void tst_TextFormatting::currentText_data() {
    QTest::addColumn<QString>("text");
    QTest::addColumn<int>("caret");
    QTest::addColumn<QString>("changed");  // empty: what is typed next
    // "two" takes positions 4 to 6, so caret 5 has a letter of it on both sides. At 4 or 7 one
    // side is a blank, and no word counts as current.
    QTest::newRow("inside a word") << QStringLiteral("one two three") << 5 << QStringLiteral("two");
    QTest::newRow("at a word's start") << QStringLiteral("one two three") << 4 << QString();
    QTest::newRow("at a word's end") << QStringLiteral("one two three") << 7 << QString();
    QTest::newRow("after a blank at the line's end")
        << QStringLiteral("one two ") << 8 << QString();
    QTest::newRow("digits and accents")
        << QStringLiteral("a 1848ème b") << 4 << QStringLiteral("1848ème");
    // The first letter is a surrogate pair filling positions 2 and 3, so caret 4 stands between it
    // and "a". Code that looked at single QChars would see half a pair there, not a letter, and
    // find no word.
    QTest::newRow("an astral letter is one letter")
        << QStringLiteral("x \U0001D50Dab y") << 4 << QStringLiteral("\U0001D50Dab");
    QTest::newRow("punctuation ends a word")
        << QStringLiteral("(word),") << 3 << QStringLiteral("word");
}

void tst_TextFormatting::currentText() {
    QFETCH(QString, text);
    QFETCH(int, caret);
    QFETCH(QString, changed);
    QTextDocument doc;
    QTextCursor(&doc).insertText(text);
    QCOMPARE(CurrentText(caretAt(doc, caret)).selectedText(), changed);

    // Bold goes to that word only, or to the next typed text only.
    QTextCursor c = caretAt(doc, caret);
    // With no current word the style has to wait in this very cursor, which is why the "Z" below
    // is inserted through c and not through a new cursor.
    ToggleCharStyle(c, CharStyle::Bold);
    QString bold;
    if (changed.isEmpty())
        c.insertText(QStringLiteral("Z"));
    // characterCount() includes the closing paragraph separator, hence the - 1. Going through the
    // whole text also catches bold that spilled outside the word.
    for (int i = 0; i < doc.characterCount() - 1; ++i) {
        if (formatAt(doc, i).fontWeight() == QFont::Bold)
            bold += doc.characterAt(i);
    }
    QCOMPARE(bold, changed.isEmpty() ? QStringLiteral("Z") : changed);
}

void tst_TextFormatting::toggleOnMixedSelectionSetsAll() {
    QTextDocument doc;
    QTextCursor c(&doc);
    QTextCharFormat bold;
    bold.setFontWeight(QFont::Bold);
    c.insertText(QStringLiteral("ab"), bold);
    c.insertText(QStringLiteral("cd"), QTextCharFormat());
    // Characters 0 and 1 are bold, 2 and 3 are not. Switching each one by itself would only swap
    // the halves; the first toggle must make all four bold, and the second, finding all bold,
    // clears them.
    QTextCursor all = selection(doc, 0, 4);
    ToggleCharStyle(all, CharStyle::Bold);
    for (int i = 0; i < 4; ++i)
        QCOMPARE(formatAt(doc, i).fontWeight(), int(QFont::Bold));
    ToggleCharStyle(all, CharStyle::Bold);
    for (int i = 0; i < 4; ++i)
        QCOMPARE(formatAt(doc, i).fontWeight(), int(QFont::Normal));
}

void tst_TextFormatting::underlineAndDoubleUnderline() {
    QTextDocument doc;
    QTextCursor(&doc).insertText(QStringLiteral("word"));
    QTextCursor c = selection(doc, 0, 4);
    // Two digits, Underline first and DoubleUnderline second, read afresh at each call. "11" must
    // not occur, since the two styles exclude each other.
    const auto state = [&] {
        return QString::number(HasCharStyle(formatAt(doc, 1), CharStyle::Underline)) +
               QString::number(HasCharStyle(formatAt(doc, 1), CharStyle::DoubleUnderline));
    };
    ToggleCharStyle(c, CharStyle::DoubleUnderline);
    QCOMPARE(state(), QStringLiteral("01"));
    ToggleCharStyle(c, CharStyle::Underline);  // double becomes single
    QCOMPARE(state(), QStringLiteral("10"));
    ToggleCharStyle(c, CharStyle::Underline);  // a second Underline removes it
    QCOMPARE(state(), QStringLiteral("00"));
    ToggleCharStyle(c, CharStyle::Underline);
    ToggleCharStyle(c, CharStyle::DoubleUnderline);  // single becomes double
    QCOMPARE(state(), QStringLiteral("01"));
    ToggleCharStyle(c, CharStyle::DoubleUnderline);
    QCOMPARE(state(), QStringLiteral("00"));
}

void tst_TextFormatting::automaticColorRemovesTheColor() {
    QTextDocument doc;
    QTextCursor(&doc).insertText(QStringLiteral("word"));
    QTextCursor c = selection(doc, 0, 4);
    SetTextColor(c, QColor(0x99, 0x33, 0x00));
    SetBackgroundColor(c, QColor(0xFF, 0xFF, 0x00));
    QCOMPARE(formatAt(doc, 0).foreground().color(), QColor(0x99, 0x33, 0x00));
    // An invalid QColor means automatic. The property itself has to go: a brush left behind, even
    // a black one, would still be a fixed colour.
    SetTextColor(c, QColor());
    SetBackgroundColor(c, QColor());
    QVERIFY(!formatAt(doc, 0).hasProperty(QTextFormat::ForegroundBrush));
    QVERIFY(!formatAt(doc, 0).hasProperty(QTextFormat::BackgroundBrush));
}

void tst_TextFormatting::indents_data() {
    QTest::addColumn<int>("left");
    QTest::addColumn<bool>("increase");
    QTest::addColumn<int>("expected");
    QTest::newRow("increase from 0") << 0 << true << 36;
    QTest::newRow("increase from 20") << 20 << true << 56;
    QTest::newRow("decrease from 72") << 72 << false << 36;
    QTest::newRow("decrease from 36 to 0") << 36 << false << 0;
    // 20 - 36 would fall below 0, and the step is then refused, not cut to 0. The row before
    // reaches exactly 0 and is allowed.
    QTest::newRow("decrease from 20 does nothing") << 20 << false << 20;
}

void tst_TextFormatting::indents() {
    QFETCH(int, left);
    QFETCH(bool, increase);
    QFETCH(int, expected);
    QTextDocument doc;
    QTextCursor c(&doc);
    c.insertText(QStringLiteral("one"));
    c.insertBlock();
    c.insertText(QStringLiteral("two"));
    // "one" fills 0 to 2 and "two" 4 to 6, so this selection covers each paragraph only in part,
    // yet both must be indented whole.
    QTextCursor both = selection(doc, 1, 5);
    // The values are first line, left and right, in points. The first line's is relative to the
    // left indent and may be negative.
    SetIndents(both, -10, left, 5);
    if (increase)
        IncreaseIndent(both, 36);
    else
        DecreaseIndent(both, 36);
    for (QTextBlock b = doc.begin(); b.isValid(); b = b.next()) {
        QCOMPARE(LeftIndentPoints(b.blockFormat()), expected);
        QCOMPARE(FirstIndentPoints(b.blockFormat()), -10);  // the first line keeps its offset
        QCOMPARE(RightIndentPoints(b.blockFormat()), 5);
    }
}

void tst_TextFormatting::numberingReplacesBullets() {
    QTextDocument doc;
    QTextCursor c(&doc);
    c.insertText(QStringLiteral("one"));
    c.insertBlock();
    c.insertText(QStringLiteral("two"));
    QTextCursor both = selection(doc, 0, 5);
    ToggleBullets(both);
    QCOMPARE(NumberingOf(caretAt(doc, 0)), QTextListFormat::ListDisc);
    // The paragraphs are still bulleted here; numbering has to replace that list without the
    // bullets being switched off first.
    SetNumbering(both, QTextListFormat::ListDecimal);
    const QTextList* list = doc.begin().textList();
    QVERIFY(list);
    QCOMPARE(list->format().style(), QTextListFormat::ListDecimal);
    QCOMPARE(list->format().numberSuffix(), QStringLiteral("."));
    QCOMPARE(list->itemText(doc.begin()), QStringLiteral("1."));
    // The same list object for both paragraphs, so the second one continues the count instead of
    // starting its own at 1.
    QCOMPARE(doc.begin().next().textList(), list);
    SetNumbering(both, QTextListFormat::ListStyleUndefined);
    QVERIFY(!doc.begin().textList());
    // Out of the list, the paragraph has no indent left over from it.
    QCOMPARE(doc.begin().blockFormat().indent(), 0);
}

void tst_TextFormatting::bulletCycle() {
    QTextDocument doc;
    QTextCursor(&doc).insertText(QStringLiteral("item"));
    QTextCursor c = caretAt(doc, 2);
    // One entry per press, starting from a paragraph without a list. The seventh press takes it
    // out of the list again.
    const QList<QTextListFormat::Style> expected = {
        QTextListFormat::ListDisc,          QTextListFormat::ListDecimal,
        QTextListFormat::ListLowerAlpha,    QTextListFormat::ListUpperAlpha,
        QTextListFormat::ListLowerRoman,    QTextListFormat::ListUpperRoman,
        QTextListFormat::ListStyleUndefined};
    for (QTextListFormat::Style style : expected) {
        CycleBulletStyle(c);
        QCOMPARE(NumberingOf(caretAt(doc, 2)), style);
    }
}

void tst_TextFormatting::headingCycle() {
    QTextDocument doc;
    QTextCursor(&doc).insertText(QStringLiteral("title"));
    QTextCursor c = caretAt(doc, 1);
    // Presses 1 to 9 give heading levels 1 to 9, and the tenth gives 10 % 10 = 0, an ordinary
    // paragraph again.
    for (int step = 1; step <= 10; ++step) {
        CycleHeading(c);
        QCOMPARE(doc.begin().blockFormat().headingLevel(), step % 10);
    }
}

void tst_TextFormatting::paragraphDialogChangesOnlyWhatChanged() {
    QTextDocument doc;
    QTextCursor c(&doc);
    // An indent of 36.5 points, as a file may hold: the dialog shows it rounded.
    QTextBlockFormat block;
    // The first value is the left indent in twips, 20 to a point: 730 / 20 = 36.5, which the
    // dialog's whole points show as 37.
    RtfFormat::SetParagraphTwips(block, {730, 0, 0, 0, 0, 0, false});
    c.setBlockFormat(block);
    c.insertText(QStringLiteral("text"));
    const ParagraphValues before = ParagraphValuesOf(doc.begin().blockFormat());
    QCOMPARE(before.Paragraph.LeftIndent, 37);
    // Starting from a copy matters: fields equal in before and after count as untouched. Writing
    // the shown 37 back would turn 730 twips into 740.
    ParagraphValues after = before;
    after.Paragraph.SpaceAfter = 6;
    after.Paragraph.Alignment = paCenter;
    after.Heading = 2;
    ApplyParagraphChanges(c, before, after);
    const QTextBlockFormat result = doc.begin().blockFormat();
    QCOMPARE(RtfFormat::ParagraphTwipsOf(result).Left, 730);  // untouched: exact
    // 6 points times 20 twips.
    QCOMPARE(RtfFormat::ParagraphTwipsOf(result).After, 120);
    QCOMPARE(AlignmentOf(result), Qt::AlignHCenter);
    QCOMPARE(result.headingLevel(), 2);

    // The line spacing rule comes with its value.
    after = ParagraphValuesOf(result);
    // A new starting point taken after the first change, so that only the spacing differs in the
    // second call.
    const ParagraphValues again = after;
    after.Paragraph.LineSpacingRule = lsSpecified;
    after.Paragraph.LineSpacing = 18;
    ApplyParagraphChanges(c, again, after);
    // 18 points are 360 twips; the minus sign marks the height as exact, so the rule and its value
    // have to be written together.
    QCOMPARE(RtfFormat::ParagraphTwipsOf(doc.begin().blockFormat()).LineSpacing, -360);
}

QTEST_GUILESS_MAIN(tst_TextFormatting)
#include "tst_TextFormatting.moc"
