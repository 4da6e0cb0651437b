// RTF from other programs opens with its text and main formatting, and broken input gives
// an error without touching the document. The fixtures in tests/data/text were made once:
// pandoc-letter.rtf with `pandoc -s letter-source.md -o pandoc-letter.rtf`,
// libreoffice-letter.rtf with `pandoc letter-source.md -o l.docx` and then
// `soffice --headless --convert-to rtf l.docx`; wordpad-style.rtf is written by hand in
// the style of WordPad (\ansicpg1252, \fcharset fonts, \uc1, \'hh bytes in 1253 and 1251).
#include "RtfReader.h"

#include "RtfFormat.h"
#include "RtfWriter.h"

#include <QFile>
#include <QTextBlock>
#include <QTextCursor>
#include <QTextDocument>
#include <QTextList>
#include <QtTest>

namespace {

// QUILLAN_TEST_DATA has to expand to a string literal, because it is joined to "/text/" by literal
// concatenation.
QByteArray fixture(const QString& name) {
    QFile file(QStringLiteral(QUILLAN_TEST_DATA "/text/") + name);
    // qFatal ends the whole program, so a missing file cannot pass for an empty input that the
    // reader rejects.
    if (!file.open(QIODevice::ReadOnly))
        qFatal("missing fixture %s", qPrintable(name));
    return file.readAll();
}

// Gives the first block in document order whose text contains the words, matching case. With no
// match the block is invalid: its text is empty and textList() is null, so callers check the list
// pointer before they use it.
QTextBlock blockContaining(const QTextDocument& doc, const QString& text) {
    for (QTextBlock b = doc.begin(); b.isValid(); b = b.next()) {
        if (b.text().contains(text))
            return b;
    }
    return {};
}

// The character format at the first occurrence of text.
QTextCharFormat formatOf(const QTextDocument& doc, const QString& text) {
    // find() ignores case unless told otherwise, so a search text must not occur earlier in the
    // document in either case.
    const QTextCursor found = doc.find(text);
    // A text that is not there gives an empty format, with no font families and a baseline offset
    // of 0.
    if (found.isNull())
        return {};
    // QTextCursor takes only a non-const document. The cursor is moved and read here, never used
    // to edit.
    QTextCursor c(const_cast<QTextDocument*>(&doc));
    // A cursor reports the format of the character before it, so it must stand one past the start
    // of the match: for a match at 0, position 1 gives the format of character 0.
    c.setPosition(found.selectionStart() + 1);
    return c.charFormat();
}

}  // namespace

// A slot whose name ends in _data fills a table, and Qt Test runs the slot of the same name
// without that ending once for each row. The tests share no members and build their own documents,
// so they do not depend on their order.
class tst_RtfReader : public QObject {
    Q_OBJECT
private slots:
    void pandocLetter();
    void libreOfficeLetter();
    void wordpadStyle();
    void decoding_data();
    void decoding();
    void fontTable_data();
    void fontTable();
    void raisedAndLoweredText_data();
    void raisedAndLoweredText();
    void brokenInputLeavesDocument_data();
    void brokenInputLeavesDocument();
    void savedAgainGivesTheSameBytes_data();
    void savedAgainGivesTheSameBytes();
};

void tst_RtfReader::pandocLetter() {
    QTextDocument doc;
    const RtfReadResult r = RtfReader::Read(fixture(QStringLiteral("pandoc-letter.rtf")), &doc);
    QVERIFY2(r.Ok, qPrintable(r.Error));
    QVERIFY(doc.toPlainText().startsWith(QStringLiteral("Letter of 1848\nDear Sir, I write")));
    QVERIFY(doc.toPlainText().contains(QStringLiteral("Greek: Ἐν ἀρχῇ ἦν ὁ λόγος.")));
    QVERIFY(
        doc.toPlainText().contains(QStringLiteral("Cyrillic: Съешь же ещё этих мягких булок.")));
    QVERIFY(doc.toPlainText().endsWith(QStringLiteral("Yours, J. Smith")));

    QCOMPARE(blockContaining(doc, QStringLiteral("Letter of")).blockFormat().headingLevel(), 1);
    QCOMPARE(blockContaining(doc, QStringLiteral("Postscript")).blockFormat().headingLevel(), 2);
    QCOMPARE(formatOf(doc, QStringLiteral("Letter of")).fontPointSize(), 18.0);
    QCOMPARE(formatOf(doc, QStringLiteral("Sir")).fontWeight(), int(QFont::Bold));
    QVERIFY(formatOf(doc, QStringLiteral("haste")).fontItalic());
    QVERIFY(formatOf(doc, QStringLiteral("regret")).fontStrikeOut());
    QCOMPARE(formatOf(doc, QStringLiteral("superscript")).verticalAlignment(),
             QTextCharFormat::AlignSuperScript);
    QCOMPARE(formatOf(doc, QStringLiteral("subscript")).verticalAlignment(),
             QTextCharFormat::AlignSubScript);
    QVERIFY(!formatOf(doc, QStringLiteral("write")).fontItalic());
    QCOMPARE(formatOf(doc, QStringLiteral("write")).fontFamilies().toStringList(),
             QStringList{QStringLiteral("Helvetica")});
    // Here the bullet is ordinary text followed by a tab, not a QTextList. The margin of 360 twips
    // and the indent of -360 cancel out, so the bullet stands at 0 and the text hangs at 360.
    const QTextBlock bullet = blockContaining(doc, QStringLiteral("first point"));
    QCOMPARE(bullet.text(), QStringLiteral("\u2022\tfirst point"));
    QCOMPARE(bullet.blockFormat().leftMargin(), RtfFormat::TwipsToPixels(360));
    QCOMPARE(bullet.blockFormat().textIndent(), RtfFormat::TwipsToPixels(-360));

    // the PNG picture
    QTextBlock picture = blockContaining(doc, QString(QChar::ObjectReplacementCharacter));
    // Qt stores a picture as one object replacement character, which is how its block is found.
    // The picture has to be the first fragment of that block, since only that one is looked at.
    QVERIFY(picture.isValid());
    const QTextImageFormat image = picture.begin().fragment().charFormat().toImageFormat();
    QVERIFY(image.isValid());
    QCOMPARE(image.width(), RtfFormat::TwipsToPixels(80));
    QFile png(QStringLiteral(QUILLAN_TEST_DATA "/text/letter-dot.png"));
    QVERIFY(png.open(QIODevice::ReadOnly));
    // The resource must hold the encoded file byte for byte. A reader that kept a decoded image,
    // or compressed it again, would fail here.
    QCOMPARE(doc.resource(QTextDocument::ImageResource, QUrl(image.name())).toByteArray(),
             png.readAll());
}

void tst_RtfReader::libreOfficeLetter() {
    QTextDocument doc;
    const RtfReadResult r =
        RtfReader::Read(fixture(QStringLiteral("libreoffice-letter.rtf")), &doc);
    QVERIFY2(r.Ok, qPrintable(r.Error));
    const QString text = doc.toPlainText();
    QVERIFY2(text.startsWith(QStringLiteral("Letter of 1848\nDear Sir, I write in haste")),
             qPrintable(text));
    QVERIFY(text.contains(QStringLiteral("Ἐν ἀρχῇ ἦν ὁ λόγος.")));
    QVERIFY(text.contains(QStringLiteral("Съешь же ещё этих мягких булок.")));
    QVERIFY(text.endsWith(QStringLiteral("Yours, J. Smith")));
    // The field's instruction must be dropped while the link text it produced stays.
    QVERIFY(!text.contains(QLatin1String("HYPERLINK")));

    QCOMPARE(blockContaining(doc, QStringLiteral("Letter of")).blockFormat().headingLevel(), 1);
    QCOMPARE(blockContaining(doc, QStringLiteral("Postscript")).blockFormat().headingLevel(), 2);
    QCOMPARE(formatOf(doc, QStringLiteral("Sir")).fontWeight(), int(QFont::Bold));
    QVERIFY(formatOf(doc, QStringLiteral("haste")).fontItalic());
    QVERIFY(formatOf(doc, QStringLiteral("regret")).fontStrikeOut());
    QCOMPARE(formatOf(doc, QStringLiteral("superscript")).verticalAlignment(),
             QTextCharFormat::AlignSuperScript);

    // the list marks are Qt's own, from the list table, not text
    const QTextBlock first = blockContaining(doc, QStringLiteral("first point"));
    QCOMPARE(first.text(), QStringLiteral("first point"));
    QVERIFY(first.textList());
    QCOMPARE(first.textList()->format().style(), QTextListFormat::ListDisc);
    // Both items must belong to the same QTextList object; two lists of one item each would look
    // alike but number wrongly.
    QCOMPARE(first.next().textList(), first.textList());
    const QTextBlock one = blockContaining(doc, QStringLiteral("one"));
    QVERIFY(one.textList());
    QCOMPARE(one.textList()->format().style(), QTextListFormat::ListDecimal);
    // itemNumber() counts from 0, so the second item is 1.
    QCOMPARE(one.textList()->itemNumber(one.next()), 1);

    // Only the presence of a picture is checked, in whichever fragment it stands.
    bool hasPicture = false;
    for (QTextBlock b = doc.begin(); b.isValid(); b = b.next())
        for (auto it = b.begin(); !it.atEnd(); ++it)
            hasPicture |= it.fragment().charFormat().isImageFormat();
    QVERIFY(hasPicture);
}

void tst_RtfReader::wordpadStyle() {
    QTextDocument doc;
    const RtfReadResult r = RtfReader::Read(fixture(QStringLiteral("wordpad-style.rtf")), &doc);
    QVERIFY2(r.Ok, qPrintable(r.Error));
    // value() gives an empty string past the end, so a document that is too short fails a
    // comparison instead of an assertion in QList. The size check after the lines catches extra
    // paragraphs.
    const QStringList lines = doc.toPlainText().split(QLatin1Char('\n'));
    QCOMPARE(lines.value(0), QStringLiteral("Café crème"));
    QCOMPARE(lines.value(1), QStringLiteral("“Quoted” red italic under € 5"));
    QCOMPARE(lines.value(2), QStringLiteral("Αθήνα Москва"));
    QCOMPARE(lines.value(3), QStringLiteral("A\tB\t12"));
    QCOMPARE(lines.value(4), QStringLiteral("one"));
    QCOMPARE(lines.value(5), QStringLiteral("two"));
    QCOMPARE(lines.value(6), QStringLiteral("€ \U0001F600 Ω omega"));
    QCOMPARE(lines.size(), 7);

    const QTextBlock title = doc.begin();
    // The mask removes the vertical alignment bits, so only the horizontal part is compared.
    QCOMPARE(title.blockFormat().alignment() & Qt::AlignHorizontal_Mask, Qt::AlignHCenter);
    QCOMPARE(title.blockFormat().bottomMargin(), RtfFormat::TwipsToPixels(200));
    QCOMPARE(title.blockFormat().intProperty(RtfFormat::LineSpacingRule), int(5));
    QCOMPARE(formatOf(doc, QStringLiteral("Café")).fontWeight(), int(QFont::Bold));
    QCOMPARE(formatOf(doc, QStringLiteral("Café")).fontPointSize(), 14.0);
    QCOMPARE(formatOf(doc, QStringLiteral("Café")).fontFamilies().toStringList(),
             QStringList{QStringLiteral("Calibri")});
    QCOMPARE(formatOf(doc, QStringLiteral("red")).foreground().color(), QColor(255, 0, 0));
    // The colour must end with its run and leave no brush at all. An explicit black brush would
    // fail too.
    QVERIFY(!formatOf(doc, QStringLiteral("italic")).hasProperty(QTextFormat::ForegroundBrush));
    QVERIFY(formatOf(doc, QStringLiteral("under")).fontUnderline());

    const QList<RtfFormat::TabStop> tabs =
        RtfFormat::TabStopsOf(blockContaining(doc, QStringLiteral("A\tB")).blockFormat());
    // QCOMPARE leaves the test on a mismatch, so the indexes below are not reached with another
    // number of stops.
    QCOMPARE(tabs.size(), 2);
    QCOMPARE(tabs[1].Type, QTextOption::RightTab);
    QCOMPARE(tabs[0].Leader, int(RtfFormat::tlNone));
    QCOMPARE(tabs[1].Leader, int(RtfFormat::tlDots));

    const QTextBlock one = blockContaining(doc, QStringLiteral("one"));
    QVERIFY(one.textList());
    QCOMPARE(one.textList()->format().style(), QTextListFormat::ListDecimal);
    QCOMPARE(one.next().textList(), one.textList());
    // The paragraph after "two" must be outside the list, so list membership may not leak into
    // later text.
    QVERIFY(!one.next().next().textList());
}

void tst_RtfReader::decoding_data() {
    QTest::addColumn<QByteArray>("rtf");
    QTest::addColumn<QString>("text");
    // The font names no character set, so the bytes fall back to \ansicpg: cf f0 e8 are "При" in
    // 1251 but would be "Ïðè" in 1252.
    QTest::newRow("ansicpg 1251 without font charset")
        << QByteArray("{\\rtf1\\ansi\\ansicpg1251{\\fonttbl{\\f0 Arial;}}\\f0 \\'cf\\'f0\\'e8}")
        << QStringLiteral("При");
    QTest::newRow("raw high bytes in the code page")
        << QByteArray("{\\rtf1\\ansi\\ansicpg1252 na\xefve}") << QStringLiteral("naïve");
    // Two bytes make one character here (82 a0 is "あ"), so the reader has to gather neighbouring
    // escapes before it decodes them.
    QTest::newRow("double-byte code page split across escapes")
        << QByteArray("{\\rtf1\\ansi\\ansicpg932\\'82\\'a0\\'82\\'a2}") << QStringLiteral("あい");
    QTest::newRow("uc0 has no fallback")
        << QByteArray("{\\rtf1 \\uc0\\u1071 x}") << QStringLiteral("Яx");
    QTest::newRow("fallback does not leave its group")
        << QByteArray("{\\rtf1 {\\uc3\\u1071}abc}") << QStringLiteral("Яabc");
    // 65536 - 3912 = 61624, which is 0xF0B8.
    QTest::newRow("negative \\u above U+7FFF")
        << QByteArray("{\\rtf1 \\u-3912?}") << QString(QChar(0xF0B8));
    // \* marks a destination that may be ignored when unknown, and its nested groups go with it.
    // The space after \foo12 only ends the control word, so it is not text.
    QTest::newRow("unknown destinations and control words skipped")
        << QByteArray("{\\rtf1{\\*\\unknowndest {nested} text}\\foo12 a{\\*\\generator x;}b}")
        << QStringLiteral("ab");
    // Control words are lowercase: a capital right after one is the text that follows it.
    QTest::newRow("capital ends a control word")
        << QByteArray("{\\rtf1 one\\parTwo\\tabThree}")
        << QStringLiteral("one\u2029Two\tThree");
    QTest::newRow("field keeps its result")
        << QByteArray("{\\rtf1{\\field{\\*\\fldinst HYPERLINK \"x\"}{\\fldrslt link}}}")
        << QStringLiteral("link");
    QTest::newRow("escapes and symbols")
        << QByteArray("{\\rtf1 a\\{b\\}c\\\\d\\~e\\emdash\\line f}")
        << QStringLiteral("a{b}c\\d\u00A0e\u2014") + QChar::LineSeparator + QStringLiteral("f");
    // The four bytes after the space are raw data, "}}{}", so these braces must not count as
    // groups. The next brace closes the picture, and "b" is text again.
    QTest::newRow("binary picture data skipped")
        << QByteArray("{\\rtf1 a{\\pict\\wmetafile8\\bin4 }}{}}b}") << QStringLiteral("ab");
    // found by the fuzzer: none of these may reach the document, or a save would change it
    QTest::newRow("control characters and \\u without a number dropped")
        << QByteArray("{\\rtf1 a\\u\\uc0\\u1 b\\'01\\u65532 c\\u64976 }") << QStringLiteral("abc");
    QTest::newRow("picture data that is no picture dropped")
        << QByteArray("{\\rtf1 a{\\pict\\pngblip 3839}b}") << QStringLiteral("ab");
    QTest::newRow("hidden text dropped")
        << QByteArray("{\\rtf1 a{\\v hidden}b}") << QStringLiteral("ab");
    // \u is a signed 16-bit number: astral characters come as two \u words
    QTest::newRow("surrogate pair")
        << QByteArray("{\\rtf1 \\u-10187?\\u-8948?}") << QStringLiteral("\U0001D50C");
    // The first half has to be kept when its group closes and until the next group, with its other
    // format, brings the second half.
    QTest::newRow("surrogate pair across groups")
        << QByteArray("{\\rtf1 {\\u-10187?}{\\b\\u-8948?}x}") << QStringLiteral("\U0001D50Cx");
    // 120076 is 0x1D50C, too large for 16 bits, so it is read as a whole code point and not cut
    // down.
    QTest::newRow("code point above U+FFFF given whole")
        << QByteArray("{\\rtf1 \\u120076?}") << QStringLiteral("\U0001D50C");
    // A waiting first half must be given up when text follows or the paragraph ends, and a second
    // half with nothing before it counts as lone as well.
    QTest::newRow("lone surrogates become U+FFFD")
        << QByteArray("{\\rtf1 a\\u-10187?b\\u-8948?c\\u-10187?\\par d}")
        << QStringLiteral("a\uFFFDb\uFFFDc\uFFFD\u2029d");
}

void tst_RtfReader::decoding() {
    QFETCH(QByteArray, rtf);
    QFETCH(QString, text);
    QTextDocument doc;
    const RtfReadResult r = RtfReader::Read(rtf, &doc);
    QVERIFY2(r.Ok, qPrintable(r.Error));
    // toRawText() keeps U+2029, U+2028 and U+00A0, which toPlainText() would turn into newlines
    // and a plain space. The expected strings are therefore written with these characters.
    QCOMPARE(doc.toRawText(), text);
}

void tst_RtfReader::fontTable_data() {
    QTest::addColumn<QByteArray>("rtf");
    QTest::addColumn<QStringList>("families");  // of the text "a", "b", ... in order
    // found by the fuzzer: text after the ";" became the name, and fonts were lost on save
    QTest::newRow("text after the name's semicolon")
        << QByteArray(
               "{\\rtf1\\ansi\\deff0{\\fonttbl{\\f0\\fnil Calibri;\\'ad}"
               "{\\f1\\fnil Courier New;}}\\f0 a \\f1 b\\par}")
        << QStringList{QStringLiteral("Calibri"), QStringLiteral("Courier New")};
    // Without inner groups the semicolon alone ends an entry. The text uses \f1 first, so a reader
    // that went by table order instead of font number would fail.
    QTest::newRow("one group, several fonts")
        << QByteArray("{\\rtf1{\\fonttbl\\f0\\fswiss Arial;\\f1\\froman Times;}\\f1 a\\f0 b}")
        << QStringList{QStringLiteral("Times"), QStringLiteral("Arial")};
    // Both nested groups lie inside the font's entry, one before the name and one after it.
    // Neither may add to the name or end it.
    QTest::newRow("alternative name and panose skipped")
        << QByteArray(
               "{\\rtf1{\\fonttbl{\\f0{\\*\\panose 020b}Calibri{\\*\\falt Carlito};}}"
               "\\f0 a}")
        << QStringList{QStringLiteral("Calibri")};
    // \'3b is a semicolon given as a byte, so it belongs to the name, while the bare one ends it.
    QTest::newRow("escaped semicolon, braces and backslash")
        << QByteArray("{\\rtf1{\\fonttbl{\\f0 A\\'3bB\\{C\\}\\\\D;}}\\f0 a}")
        << QStringList{QStringLiteral("A;B{C}\\D")};
    QTest::newRow("Unicode name, code page name")
        << QByteArray(
               "{\\rtf1\\ansicpg1251{\\fonttbl{\\f0\\fcharset0 \\u1040?\\u1041?x;}"
               "{\\f1\\fcharset204 \\'c0\\'c1;}}\\f0 a\\f1 b}")
        << QStringList{QStringLiteral("АБx"), QStringLiteral("АБ")};
}

void tst_RtfReader::fontTable() {
    QFETCH(QByteArray, rtf);
    QFETCH(QStringList, families);
    QTextDocument doc;
    QVERIFY(RtfReader::Read(rtf, &doc).Ok);
    for (qsizetype i = 0; i < families.size(); ++i) {
        // Family number i belongs to the letter i places after "a", so a new row must use these
        // letters in order, one for each font.
        const QString text(QChar(QLatin1Char('a' + i)));
        QCOMPARE(formatOf(doc, text).fontFamilies().toStringList(), QStringList{families[i]});
    }
    // Written, read and written again: the same bytes, and every run keeps its font.
    const QByteArray first = RtfWriter::Write(&doc);
    QTextDocument again;
    QVERIFY(RtfReader::Read(first, &again).Ok);
    QCOMPARE(RtfWriter::Write(&again), first);
    // Equal bytes are not enough: a font lost in the first save would be missing from both files.
    // The families are therefore compared again.
    for (qsizetype i = 0; i < families.size(); ++i) {
        const QString text(QChar(QLatin1Char('a' + i)));
        QCOMPARE(formatOf(again, text).fontFamilies().toStringList(), QStringList{families[i]});
    }
}

void tst_RtfReader::raisedAndLoweredText_data() {
    QTest::addColumn<QByteArray>("rtf");
    QTest::addColumn<int>("alignment");
    QTest::addColumn<double>("offset");  // percent of the font size
    // LibreOffice: the raised text keeps its size (100 %), so it is an offset
    QTest::newRow("LibreOffice raised, own size")
        << QByteArray("{\\rtf1\\fs24{\\*\\updnprop10000}\\up8 x}")
        << int(QTextCharFormat::AlignNormal) << 100.0 * 8 / 24;
    QTest::newRow("LibreOffice lowered, own size")
        << QByteArray("{\\rtf1\\fs24{{\\*\\updnprop10000}\\dn5 x}}")
        << int(QTextCharFormat::AlignNormal) << -100.0 * 5 / 24;
    // a smaller size makes it super- or subscript
    QTest::newRow("smaller raised text is superscript")
        << QByteArray("{\\rtf1\\fs24{\\*\\updnprop5800}\\up6\\fs14 x}")
        << int(QTextCharFormat::AlignSuperScript) << 0.0;
    QTest::newRow("smaller lowered text is subscript")
        << QByteArray("{\\rtf1{\\*\\updnprop5800}\\dn4 x}") << int(QTextCharFormat::AlignSubScript)
        << 0.0;
    QTest::newRow("Word's \\up without a number")
        << QByteArray("{\\rtf1\\fs20\\up x}") << int(QTextCharFormat::AlignNormal) << 30.0;
    QTest::newRow("\\up0 and \\plain end it") << QByteArray("{\\rtf1\\up6\\up0 x\\dn6\\plain y}")
                                              << int(QTextCharFormat::AlignNormal) << 0.0;
}

void tst_RtfReader::raisedAndLoweredText() {
    QFETCH(QByteArray, rtf);
    QFETCH(int, alignment);
    QFETCH(double, offset);
    QTextDocument doc;
    QVERIFY(RtfReader::Read(rtf, &doc).Ok);
    const QTextCharFormat f = formatOf(doc, QStringLiteral("x"));
    QCOMPARE(int(f.verticalAlignment()), alignment);
    QVERIFY2(qAbs(f.baselineOffset() - offset) < 0.01,
             qPrintable(QString::number(f.baselineOffset())));
    // Only the last row has a "y", the text after \plain. For the others formatOf() finds nothing
    // and gives an empty format, whose offset is 0 as well.
    QCOMPARE(formatOf(doc, QStringLiteral("y")).baselineOffset(), 0.0);
}

void tst_RtfReader::brokenInputLeavesDocument_data() {
    QTest::addColumn<QByteArray>("data");
    QTest::newRow("not RTF") << QByteArray("Hello, world");
    QTest::newRow("empty") << QByteArray();
    // The input ends with two groups still open, although the text up to there could be read.
    QTest::newRow("truncated") << QByteArray("{\\rtf1\\ansi {\\b bold");
    QTest::newRow("truncated in escape") << QByteArray("{\\rtf1 a\\'4");
    QTest::newRow("truncated picture") << QByteArray("{\\rtf1 {\\pict\\pngblip 89504e");
    // A reader that called itself for each brace without a limit would run out of stack here
    // instead of returning an error.
    QTest::newRow("nested too deeply") << QByteArray("{\\rtf1 ") + QByteArray(100000, '{');
}

void tst_RtfReader::brokenInputLeavesDocument() {
    QFETCH(QByteArray, data);
    QTextDocument doc;
    // The document must hold text beforehand, or a reader that cleared it before finding the error
    // would go unnoticed.
    QTextCursor(&doc).insertText(QStringLiteral("the user's work"));
    const RtfReadResult r = RtfReader::Read(data, &doc);
    QVERIFY(!r.Ok);
    QVERIFY(!r.Error.isEmpty());
    QCOMPARE(doc.toPlainText(), QStringLiteral("the user's work"));
}

// Inputs the fuzzer found whose first save, read back and saved again, gave other bytes.
void tst_RtfReader::savedAgainGivesTheSameBytes_data() {
    QTest::addColumn<QByteArray>("data");
    QTest::newRow("soft hyphen after a font name's semicolon") << QByteArray(
        "{\\rtf1\\ansi\\deff0{\\fonttbl{\\f0\\fnil Calibri;\\'ad}{\\f1\\fnil "
        "Courier New;}}\\f0 a \\f1 b\\par}");
    // Runs whose formats differ only in what RTF does not keep (italic switched off, never
    // on) were written as two runs and read back as one.
    QTest::newRow("neighbouring runs alike in RTF") << QByteArray("{\\rtf1 a\\iN b\\i0  c\\par}");
    // A font whose \\cpg has no number and whose name is bytes of no character set.
    QTest::newRow("font with an empty code page") << QByteArray(
        "{\\rtf1\\ansi\\ansicpg932[\\deff0{\\fonttbl{\\f0\\fcharset128\xff\xff\xff\xff\xff"
        "\xff\xff\xffho;}{\\f1\\cpg\\u05l 9Ming;}}\\f0\\'82\\'a0\\'8a\\'bf\\f1\\'a4\\'a4\\par}\n");
}

void tst_RtfReader::savedAgainGivesTheSameBytes() {
    QFETCH(QByteArray, data);
    QTextDocument doc;
    QVERIFY(RtfReader::Read(data, &doc).Ok);
    // The first save may tidy up the input, so it is not compared with the data. From then on the
    // bytes must stay the same.
    const QByteArray first = RtfWriter::Write(&doc);
    QTextDocument again;
    QVERIFY(RtfReader::Read(first, &again).Ok);
    QCOMPARE(again.toPlainText(), doc.toPlainText());
    QCOMPARE(RtfWriter::Write(&again), first);
}

// The tests run under QCoreApplication, so they need no display; code that needs QGuiApplication
// cannot be tested here.
QTEST_GUILESS_MAIN(tst_RtfReader)
#include "tst_RtfReader.moc"
