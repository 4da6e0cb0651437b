// A document written as RTF reads back identical: every feature the editor can hold is
// built into a document, written, read into a fresh document and compared by a full
// description of blocks, fragments and pictures.
#include "ParagraphDefaults.h"
#include "RtfFormat.h"
#include "RtfReader.h"
#include "RtfWriter.h"

#include <QBuffer>
#include <QCryptographicHash>
#include <QImage>
#include <QTextBlock>
#include <QTextCursor>
#include <QTextDocument>
#include <QTextList>
#include <QUrl>
#include <QtTest>

#include <functional>

using Builder = std::function<void(QTextDocument*)>;
// Lets a column of the test table hold a Builder, which QFETCH takes out again. The macro
// specialises a Qt template, so it has to stand outside the anonymous namespace.
Q_DECLARE_METATYPE(Builder)

namespace {

// Prints the character properties that must survive a save; one that is not listed here is not
// compared by describe(). A missing brush prints as "-", so no colour and explicit black differ.
// Each arg() fills the lowest place number left, so the calls must follow the order of the
// numbers. The offset is rounded to a whole percent: 33.33 prints as 33.
QString describeChar(const QTextCharFormat& f) {
    return QStringLiteral("[fam=%1 pt=%2 w=%3 i=%4 u=%5 uu=%6 s=%7 va=%8 fg=%9 bg=%10 up=%11]")
        .arg(f.fontFamilies().toStringList().join(QLatin1Char(',')))
        .arg(f.fontPointSize())
        .arg(f.fontWeight())
        .arg(f.fontItalic())
        .arg(f.fontUnderline())
        .arg(f.boolProperty(RtfFormat::DoubleUnderline))
        .arg(f.fontStrikeOut())
        .arg(f.verticalAlignment())
        .arg(f.hasProperty(QTextFormat::ForegroundBrush) ? f.foreground().color().name()
                                                         : QStringLiteral("-"))
        .arg(f.hasProperty(QTextFormat::BackgroundBrush) ? f.background().color().name()
                                                         : QStringLiteral("-"))
        .arg(qRound(f.baselineOffset()));
}

// Turns a document into text with one line for each paragraph and one for each run or picture
// below it, so that two documents can be compared as strings and a failure shows where they
// differ. A new feature of the editor is only tested once it is printed here.
QString describe(const QTextDocument& doc) {
    QString out;
    QList<const QTextList*> lists;
    for (QTextBlock block = doc.begin(); block.isValid(); block = block.next()) {
        const QTextBlockFormat b = block.blockFormat();
        QString tabs;
        // Both Qt's own tab positions and the fuller stops kept by RtfFormat are printed, so the
        // two have to survive together.
        for (const QTextOption::Tab& tab : b.tabPositions())
            tabs += QStringLiteral("%1/%2 ").arg(qRound(tab.position * 100)).arg(tab.type);
        for (const RtfFormat::TabStop& stop : RtfFormat::TabStopsOf(b))
            tabs += QStringLiteral("[%1 %2 %3 %4]")
                        .arg(stop.Twips)
                        .arg(stop.Type)
                        .arg(stop.Leader)
                        .arg(stop.Bar);
        const QTextList* list = block.textList();
        // Lists are numbered in the order they first appear. Two neighbouring lists of the same
        // style thus get different numbers, and joining them shows as a difference. A paragraph
        // without a list prints -1, because a null pointer is never added.
        if (list && !lists.contains(list))
            lists.append(list);
        // Lengths are compared in hundredths of a pixel, which hides floating-point noise: 5.3333
        // prints as 533. Alignment is cut to its horizontal part.
        out += QStringLiteral(
                   "P al=%1 l=%2 r=%3 fi=%4 t=%5 b=%6 lh=%7/%8 rule=%9 sl=%10 tabs=%11 "
                   "h=%12 list=%13:%14\n")
                   .arg(int(b.alignment() & Qt::AlignHorizontal_Mask))
                   .arg(qRound(b.leftMargin() * 100))
                   .arg(qRound(b.rightMargin() * 100))
                   .arg(qRound(b.textIndent() * 100))
                   .arg(qRound(b.topMargin() * 100))
                   .arg(qRound(b.bottomMargin() * 100))
                   .arg(qRound(b.lineHeight() * 100))
                   .arg(b.lineHeightType())
                   .arg(b.intProperty(RtfFormat::LineSpacingRule))
                   .arg(b.intProperty(RtfFormat::LineSpacing))
                   .arg(tabs)
                   .arg(b.headingLevel())
                   .arg(list ? list->format().style() : 0)
                   .arg(lists.indexOf(list));
        // Each fragment gets its own line, so a run that is split or merged with its neighbour
        // shows up even if the text is the same.
        for (auto it = block.begin(); !it.atEnd(); ++it) {
            const QTextFragment fragment = it.fragment();
            const QTextCharFormat f = fragment.charFormat();
            if (f.isImageFormat()) {
                const QTextImageFormat image = f.toImageFormat();
                // The name serves only to find the resource and is not printed, so the picture may
                // have another name after reading.
                const QVariant res = doc.resource(QTextDocument::ImageResource, QUrl(image.name()));
                QByteArray bytes = res.toByteArray();
                // A resource may also be a QImage, for which toByteArray() gives nothing. It is
                // encoded as PNG first, so that the hash stands for its pixels.
                if (res.typeId() == QMetaType::QImage) {
                    QBuffer buffer(&bytes);
                    buffer.open(QIODevice::WriteOnly);
                    res.value<QImage>().save(&buffer, "PNG");
                }
                out += QStringLiteral("  IMG %1x%2 %3\n")
                           .arg(qRound(image.width()))
                           .arg(qRound(image.height()))
                           .arg(QString::fromLatin1(
                               QCryptographicHash::hash(bytes, QCryptographicHash::Md5).toHex()));
                continue;
            }
            QString text = fragment.text();
            QString escaped;
            // Characters outside printable ASCII are shown as hex, so a no-break space appears as
            // <a0> and U+1F600 as <d83d><de00>. Otherwise a lost invisible character would be hard
            // to see in a failure.
            for (QChar c : text)
                escaped += c.unicode() < 0x20 || c.unicode() > 0x7e
                               ? QStringLiteral("<%1>").arg(c.unicode(), 0, 16)
                               : QString(c);
            out += QStringLiteral("  \"%1\" %2\n").arg(escaped, describeChar(f));
        }
    }
    return out;
}

QTextCharFormat font(const QString& family, double points) {
    QTextCharFormat f;
    f.setFontFamilies({family});
    f.setFontPointSize(points);
    return f;
}

// A new QImage has uninitialised pixels, so fill() has to come before save() for the bytes to be
// the same in every run.
QByteArray pngBytes(QColor color) {
    QImage image(5, 3, QImage::Format_RGB32);
    image.fill(color);
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, "PNG");
    return bytes;
}

// setBlockFormat() replaces the whole format, so the change is made on a copy of the current one.
// The other properties, list membership among them, stay as they were.
void setBlock(QTextCursor& c, const std::function<void(QTextBlockFormat&)>& change) {
    QTextBlockFormat b = c.blockFormat();
    change(b);
    c.setBlockFormat(b);
}

}  // namespace

// Each row of roundTrip_data() carries a function instead of a finished document. roundTrip() runs
// it on an empty document, and then writes, reads and compares. The last test looks at the written
// bytes themselves, since a reader and writer that agree on a wrong form would pass the round
// trip.
class tst_RtfRoundTrip : public QObject {
    Q_OBJECT
private slots:
    void roundTrip_data();
    void roundTrip();
    void writtenFileIsPlainAscii();
};

void tst_RtfRoundTrip::roundTrip_data() {
    QTest::addColumn<Builder>("build");
    // The builders take this by value because they run in roundTrip(), after this function has
    // returned. A reference would dangle by then.
    const QTextCharFormat base = font(QStringLiteral("Times New Roman"), 12);

    // The backslash and braces are RTF syntax, while the tab, line break, no-break space, soft
    // hyphen and no-break hyphen have control words of their own. Each must come back as the same
    // character.
    QTest::newRow("special characters") << Builder([base](QTextDocument* d) {
        QTextCursor c(d);
        c.insertText(QStringLiteral("a\\b{c}d\te") + QChar::LineSeparator +
                         QStringLiteral("nb\u00A0sp soft\u00ADhy nb\u2011hy ‚quoted‘ – — …"),
                     base);
    });
    QTest::newRow("non-Latin and astral") << Builder([base](QTextDocument* d) {
        QTextCursor c(d);
        c.insertText(QStringLiteral("Ελληνικά Кириллица עברית 漢字 ") +
                         QStringLiteral("\U0001D11E\U0001F600"),
                     base);
    });
    QTest::newRow("fonts and sizes") << Builder([](QTextDocument* d) {
        QTextCursor c(d);
        c.insertText(QStringLiteral("serif "), font(QStringLiteral("Times New Roman"), 12));
        // RTF counts font sizes in half-points, so 10.5 becomes 21 and survives. A finer size such
        // as 10.3 could not come back unchanged.
        c.insertText(QStringLiteral("sans "), font(QStringLiteral("DejaVu Sans"), 10.5));
        c.insertText(QStringLiteral("mono "), font(QStringLiteral("Courier New"), 72));
        c.insertText(QStringLiteral("ünïcode font"), font(QStringLiteral("Ärial Ünicode"), 8));
    });
    QTest::newRow("character styles") << Builder([base](QTextDocument* d) {
        QTextCursor c(d);
        // Each run starts from a fresh copy of base, so a style that is still there in the next
        // run was left on by the writer or the reader.
        auto run = [&](const QString& text, const std::function<void(QTextCharFormat&)>& set) {
            QTextCharFormat f = base;
            set(f);
            c.insertText(text, f);
        };
        run(QStringLiteral("bold "), [](auto& f) { f.setFontWeight(QFont::Bold); });
        run(QStringLiteral("italic "), [](auto& f) { f.setFontItalic(true); });
        run(QStringLiteral("under "), [](auto& f) { f.setFontUnderline(true); });
        // Qt has no double underline of its own, so it is a flag beside the ordinary underline,
        // and both must be set.
        run(QStringLiteral("double "), [](auto& f) {
            f.setFontUnderline(true);
            f.setProperty(RtfFormat::DoubleUnderline, true);
        });
        run(QStringLiteral("strike "), [](auto& f) { f.setFontStrikeOut(true); });
        run(QStringLiteral("sup "),
            [](auto& f) { f.setVerticalAlignment(QTextCharFormat::AlignSuperScript); });
        run(QStringLiteral("sub "),
            [](auto& f) { f.setVerticalAlignment(QTextCharFormat::AlignSubScript); });
        run(QStringLiteral("all"), [](auto& f) {
            f.setFontWeight(QFont::Bold);
            f.setFontItalic(true);
            f.setFontStrikeOut(true);
            f.setFontUnderline(true);
        });
    });
    QTest::newRow("colours") << Builder([base](QTextDocument* d) {
        QTextCursor c(d);
        QTextCharFormat red = base;
        red.setForeground(QColor(0xFF, 0, 0));
        c.insertText(QStringLiteral("red "), red);
        QTextCharFormat marked = base;
        marked.setBackground(QColor(0xFF, 0xFF, 0));
        c.insertText(QStringLiteral("marked "), marked);
        // This starts from red, so the run has both a text colour and a background. The plain run
        // after it shows that both end.
        QTextCharFormat both = red;
        both.setBackground(QColor(0x33, 0x66, 0x99));
        c.insertText(QStringLiteral("both "), both);
        c.insertText(QStringLiteral("plain"), base);
    });
    QTest::newRow("alignment, indents and spacing") << Builder([base](QTextDocument* d) {
        QTextCursor c(d);
        const Qt::Alignment aligns[] = {Qt::AlignLeft, Qt::AlignHCenter, Qt::AlignRight,
                                        Qt::AlignJustify};
        bool first = true;
        for (Qt::Alignment a : aligns) {
            // A new document already has one empty block, so a block is inserted only between
            // paragraphs. This gives four paragraphs and no empty one in front.
            if (!first)
                c.insertBlock();
            first = false;
            setBlock(c, [a](QTextBlockFormat& b) {
                b.setAlignment(a);
                // The lengths start as whole twips, the unit that RTF stores, so the file can hold
                // them without rounding.
                b.setLeftMargin(RtfFormat::TwipsToPixels(720));
                b.setRightMargin(RtfFormat::TwipsToPixels(360));
                // A negative indent makes a hanging one: the first line starts at 720 - 240 = 480
                // twips and the others at 720.
                b.setTextIndent(RtfFormat::TwipsToPixels(-240));
                b.setTopMargin(RtfFormat::TwipsToPixels(120));
                b.setBottomMargin(RtfFormat::TwipsToPixels(200));
            });
            c.insertText(QStringLiteral("paragraph"), base);
        }
    });
    QTest::newRow("six line spacing rules") << Builder([base](QTextDocument* d) {
        QTextCursor c(d);
        // rule, \sl value, Qt height, Qt type
        struct Rule {
            int rule, sl;
            double height;
            int type;
        };
        // For the proportional rules 240 is single spacing, so 360 gives 150 %, 480 gives 200 %
        // and 720 gives 300 %. The other two are heights at 15 twips to the pixel: 300 is 20
        // pixels at least, and -360 is exactly 24, the minus sign marking the exact height.
        const Rule rules[] = {{lsSingle, 0, 0, QTextBlockFormat::SingleHeight},
                              {lsOneAndHalf, 360, 150, QTextBlockFormat::ProportionalHeight},
                              {lsDouble, 480, 200, QTextBlockFormat::ProportionalHeight},
                              {lsSpecifiedOrMore, 300, 20, QTextBlockFormat::MinimumHeight},
                              {lsSpecified, -360, 24, QTextBlockFormat::FixedHeight},
                              {lsMultiple, 720, 300, QTextBlockFormat::ProportionalHeight}};
        bool first = true;
        for (const Rule& r : rules) {
            if (!first)
                c.insertBlock();
            first = false;
            // Single spacing sets no properties at all, and insertBlock() carries over the format
            // of the block before. This rule must therefore stay first in the array, or it would
            // inherit another rule's height.
            if (r.rule != lsSingle) {
                setBlock(c, [r](QTextBlockFormat& b) {
                    b.setLineHeight(r.height, r.type);
                    b.setProperty(RtfFormat::LineSpacingRule, r.rule);
                    b.setProperty(RtfFormat::LineSpacing, r.sl);
                });
            }
            c.insertText(QStringLiteral("rule %1").arg(r.rule), base);
        }
    });
    QTest::newRow("tab stops with alignment, leader and bar") << Builder([base](QTextDocument* d) {
        QTextCursor c(d);
        setBlock(c, [](QTextBlockFormat& b) {
            using namespace RtfFormat;
            // The values are the position in twips, the alignment, the leader and the bar flag.
            // The fifth stop is the bar, and it stands between ordinary ones so that its flag must
            // not spread to those after it.
            SetTabStops(b, {{720, QTextOption::LeftTab, tlNone, false},
                            {1440, QTextOption::CenterTab, tlDots, false},
                            {2160, QTextOption::RightTab, tlHyphens, false},
                            {2880, QTextOption::DelimiterTab, tlUnderline, false},
                            {3600, QTextOption::LeftTab, tlNone, true},
                            {4320, QTextOption::LeftTab, tlThick, false},
                            {5040, QTextOption::LeftTab, tlEqual, false}});
        });
        c.insertText(QStringLiteral("a\tb\tc\td.5\te"), base);
    });
    QTest::newRow("tab stops stay on the page under a hanging indent")
        << Builder([base](QTextDocument* d) {
               QTextCursor c(d);
               setBlock(c, [](QTextBlockFormat& b) {
                   using namespace RtfFormat;
                   // With 720 on the left and -360 for the first line, the number starts at 360
                   // and its tab reaches the stop at 720, where the following lines begin.
                   SetParagraphTwips(b, {720, 0, -360, 0, 0, 0, false});
                   SetTabStops(b, {{720, QTextOption::LeftTab, tlNone, false},
                                   {2880, QTextOption::RightTab, tlDots, false}});
               });
               c.insertText(QStringLiteral("1.\tfirst\t7"), base);
           });
    QTest::newRow("raised and lowered text") << Builder([base](QTextDocument* d) {
        QTextCursor c(d);
        QTextCharFormat up = base;
        // The offsets are chosen to be whole half-points, which is what RTF can store: 33.3 % of
        // 12 points is 4 points, or 8, and -25 % of 10 points is -2.5 points, or -5.
        up.setBaselineOffset(100.0 * 8 / 24);
        c.insertText(QStringLiteral("raised "), up);
        QTextCharFormat down = font(QStringLiteral("Times New Roman"), 10);
        down.setBaselineOffset(-25);
        c.insertText(QStringLiteral("lowered"), down);
    });
    QTest::newRow("font names that need escapes") << Builder([](QTextDocument* d) {
        QTextCursor c(d);
        // A bare semicolon ends a name in the font table, and braces and backslashes would break
        // its groups, so the writer has to escape them.
        c.insertText(QStringLiteral("a "), font(QStringLiteral("Semi;Colon"), 12));
        c.insertText(QStringLiteral("b "), font(QStringLiteral("Brace{d} \\Back"), 12));
        c.insertText(QStringLiteral("c "), font(QStringLiteral("Noto Sans Hebrew עברית"), 12));
        c.insertText(QStringLiteral("d"), font(QStringLiteral("Soft\u00ADHyphen"), 12));
    });
    QTest::newRow("lists and headings") << Builder([base](QTextDocument* d) {
        QTextCursor c(d);
        setBlock(c, [](QTextBlockFormat& b) { b.setHeadingLevel(1); });
        c.insertText(QStringLiteral("Title"), base);
        const QTextListFormat::Style styles[] = {
            QTextListFormat::ListDisc,       QTextListFormat::ListDecimal,
            QTextListFormat::ListLowerAlpha, QTextListFormat::ListUpperAlpha,
            QTextListFormat::ListLowerRoman, QTextListFormat::ListUpperRoman};
        for (auto style : styles) {
            // A fresh block format leaves the heading or list of the block before. Without it the
            // new paragraph would carry that over.
            c.insertBlock(QTextBlockFormat());
            QTextListFormat lf;
            lf.setStyle(style);
            lf.setIndent(1);
            // createList() makes a new list and puts the current block in it. The plain
            // insertBlock() below copies the block format, so "item two" joins the same list.
            c.createList(lf);
            c.insertText(QStringLiteral("item one"), base);
            c.insertBlock();
            c.insertText(QStringLiteral("item two"), base);
        }
        // a second decimal list right after the first keeps its own numbering
        c.insertBlock(QTextBlockFormat());
        QTextListFormat lf;
        lf.setStyle(QTextListFormat::ListDecimal);
        lf.setIndent(1);
        c.createList(lf);
        c.insertText(QStringLiteral("again one"), base);
        c.insertBlock(QTextBlockFormat());
        // Nine goes beyond the six heading levels of HTML, so a level capped at six would fail
        // here.
        setBlock(c, [](QTextBlockFormat& b) { b.setHeadingLevel(9); });
        c.insertText(QStringLiteral("Deep heading"), base);
    });
    QTest::newRow("pictures") << Builder([base](QTextDocument* d) {
        // The resource must be stored under the same name as the image format uses, or the writer
        // finds no picture data.
        d->addResource(QTextDocument::ImageResource, QUrl(QStringLiteral("a.png")),
                       pngBytes(Qt::red));
        QImage photo(8, 8, QImage::Format_RGB32);
        photo.fill(Qt::blue);
        QByteArray jpeg;
        QBuffer buffer(&jpeg);
        buffer.open(QIODevice::WriteOnly);
        // JPEG loses detail when it is encoded, so the hashes in describe() match only if the
        // original bytes are carried over and not compressed again.
        photo.save(&buffer, "JPEG");
        d->addResource(QTextDocument::ImageResource, QUrl(QStringLiteral("b.jpg")), jpeg);
        QTextCursor c(d);
        c.insertText(QStringLiteral("before "), base);
        QTextImageFormat a;
        a.setName(QStringLiteral("a.png"));
        // The picture has 5 by 3 pixels but is shown at 50 by 30, so the display size has to be
        // stored apart from the pixel size.
        a.setWidth(50);
        a.setHeight(30);
        c.insertImage(a);
        c.insertText(QStringLiteral(" between "), base);
        QTextImageFormat b;
        b.setName(QStringLiteral("b.jpg"));
        b.setWidth(8);
        b.setHeight(8);
        c.insertImage(b);
        c.insertText(QStringLiteral(" after"), base);
    });
    QTest::newRow("empty paragraphs") << Builder([base](QTextDocument* d) {
        QTextCursor c(d);
        // An empty paragraph has no run to carry a font, so base is set on the block itself.
        c.setBlockCharFormat(base);
        c.insertBlock(QTextBlockFormat(), base);
        c.insertText(QStringLiteral("middle"), base);
        // The result is four blocks: one empty, "middle", and two empty ones at the end, where a
        // reader could easily drop one or add another.
        c.insertBlock(QTextBlockFormat(), base);
        c.insertBlock(QTextBlockFormat(), base);
    });
}

void tst_RtfRoundTrip::roundTrip() {
    QFETCH(Builder, build);
    QTextDocument original;
    build(&original);

    const QByteArray rtf = RtfWriter::Write(&original);
    QTextDocument readBack;
    const RtfReadResult result = RtfReader::Read(rtf, &readBack);
    QVERIFY2(result.Ok, qPrintable(result.Error));
    // The short checks come first because their messages are easier to read than a difference in
    // the full description.
    QCOMPARE(readBack.blockCount(), original.blockCount());
    QCOMPARE(readBack.toPlainText(), original.toPlainText());
    QCOMPARE(describe(readBack), describe(original));

    // Saved again, the text gives the same bytes: nothing drifts from save to save (the
    // paragraph marks, which name no font of their own, once did).
    QCOMPARE(RtfWriter::Write(&readBack), rtf);
}

void tst_RtfRoundTrip::writtenFileIsPlainAscii() {
    QTextDocument doc;
    QTextCursor(&doc).insertText(QStringLiteral("Ωμέγα \U0001F600"));
    const QByteArray rtf = RtfWriter::Write(&doc);
    // char may be signed, and then a byte from 0x80 up is negative and would pass a plain
    // comparison. Hence the cast.
    for (char c : rtf)
        QVERIFY(static_cast<unsigned char>(c) < 0x80);
    QVERIFY(rtf.contains("\\u-10179?\\u-8704?"));  // U+1F600 as a surrogate pair
}

// QImage and QTextDocument are used here without a QGuiApplication, so the test needs no display.
// The moc file is included after the class because the class is declared in a source file.
QTEST_GUILESS_MAIN(tst_RtfRoundTrip)
#include "tst_RtfRoundTrip.moc"
