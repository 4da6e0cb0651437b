// Every format the user can make in the editor, made through the commands and dialogs,
// survives a save: saved, loaded and saved again it gives the same bytes; and LibreOffice
// reads the saved file with the same formats (through its flat ODF), and writes them back
// in RTF that our reader takes in again. The LibreOffice half is skipped only where
// LibreOffice is not installed.
#include "EditorHarness.h"
#include "MessageBoxAnswerer.h"
#include "RtfFormat.h"
#include "RtfReader.h"
#include "TColorButton.h"
#include "TRtfParaDialog.h"
#include "TRtfTabsDialog.h"
#include "TextFormatting.h"

#include <QComboBox>
#include <QFile>
#include <QLineEdit>
#include <QMap>
#include <QProcess>
#include <QStandardPaths>
#include <QTextBlock>
#include <QTextList>
#include <QXmlStreamReader>
#include <QtTest>

namespace {

// Selects the first occurrence of word and runs a command on it.
void formatWord(EditorHarness& h, const QString& word, const char* command) {
    // Offsets in the plain text are used directly as cursor positions, which fits because a
    // paragraph break counts as one character in both. The first hit must be the intended word:
    // "red" is found in the second paragraph, ahead of any "centred" typed later. A failed QVERIFY
    // marks the test as failed but returns just from this helper, so the caller goes on.
    const int at = h.editor->toPlainText().indexOf(word);
    QVERIFY(at >= 0);
    h.select(at, at + static_cast<int>(word.size()));
    h.trigger(command);
}

// Typing goes through real key events, so Return behaves as it does for the user: the new
// paragraph takes over the formats of the one before it. That is why makeDocument undoes
// alignment, spacing and headings after a call to this. Moving to the end first also drops the
// selection formatWord left, which Return would otherwise replace.
void newParagraph(EditorHarness& h, const QString& text) {
    QTextCursor c = h.editor->textCursor();
    c.movePosition(QTextCursor::End);
    h.editor->setTextCursor(c);
    QTest::keyClick(h.editor, Qt::Key_Return);
    QTest::keyClicks(h.editor, text);
}

// The document the user makes: every character and paragraph format of the editor.
void makeDocument(EditorHarness& h) {
    h.setText(QStringLiteral("Heading"));
    // An empty range at position 0 puts the cursor in the paragraph without selecting text,
    // because the heading command works on the whole paragraph.
    h.select(0, 0);
    h.trigger("ToggleHeadingStylesActn");
    h.trigger("ToggleHeadingStylesActn");  // heading 2
    // "plain" is left unformatted and stands last, so it serves as the control word for the
    // character checks and the paragraphs typed after it do not start out bold or coloured.
    newParagraph(h, QStringLiteral("bold italic under double strike upper lower red marked plain"));
    h.trigger("ToggleHeadingStylesActn");  // through heading 3 ... 9 back to plain text
    // Seven more steps follow the one above, eight in all. Starting from the inherited heading 2,
    // seven steps reach heading 9 and the eighth leaves the headings.
    for (int i = 0; i < 7; ++i)
        h.trigger("ToggleHeadingStylesActn");
    formatWord(h, QStringLiteral("bold"), "ToggleBoldActn");
    formatWord(h, QStringLiteral("italic"), "ToggleItalicActn");
    formatWord(h, QStringLiteral("under"), "ToggleUnderlineActn");
    formatWord(h, QStringLiteral("double"), "actDoubleUnderline");
    formatWord(h, QStringLiteral("strike"), "ToggleStrikeoutActn");
    formatWord(h, QStringLiteral("upper"), "SuperScriptActn");
    formatWord(h, QStringLiteral("lower"), "SubscriptActn");
    // The colour has to be set on the button before the command runs, because the command applies
    // the colour the button holds. The same goes for the background colour below.
    h.format->TextColorButton()->SetSelectedColor(QColor(0xFF, 0, 0));
    formatWord(h, QStringLiteral("red"), "actTextColorBtn");
    h.format->BackgroundColorButton()->SetSelectedColor(QColor(0xFF, 0xFF, 0));
    formatWord(h, QStringLiteral("marked"), "actBackgroundColorBtn");

    newParagraph(h, QStringLiteral("centred and indented"));
    h.trigger("AlignCenterActn");
    // One step of indent is the sole source of the left margin here, as the dialog answer below
    // leaves LeftEdit alone. The LibreOffice test expects 36 points from it.
    h.trigger("actIncreaseIndent");
    // The answer must be in place before the trigger that opens the dialog. It fills the fields as
    // a user would and returns the result code the dialog is to end with.
    h.answerDialog = [](QWidget* dialog) {
        auto* d = qobject_cast<TRtfParaDialog*>(dialog);
        // Lengths with a unit are converted: 0.5 in is 36 points and 0.25 in is 18 points. The
        // spacing before and after is given without a unit and comes out as points, 6 and 12.
        d->RightEdit()->setText(QStringLiteral("0.5 in"));
        d->FirstEdit()->setText(QStringLiteral("0.25 in"));
        d->BeforeEdit()->setText(QStringLiteral("6"));
        d->AfterEdit()->setText(QStringLiteral("12"));
        // The enum value is used as the index of the combo box entry, so the entries and the enum
        // must keep the same order.
        d->LineSpacingRuleBox()->setCurrentIndex(lsOneAndHalf);
        return int(QDialog::Accepted);
    };
    h.trigger("ParaOptionsActn");
    newParagraph(h, QStringLiteral("right aligned"));
    h.trigger("AlignRightActn");
    h.answerDialog = [](QWidget* dialog) {
        auto* d = qobject_cast<TRtfParaDialog*>(dialog);
        // The paragraph inherited the indents and spacing of the centred one, so each is set back
        // to 0. What remains to be checked is the alignment and the line spacing of at least 18
        // points.
        d->FirstEdit()->setText(QStringLiteral("0"));
        d->RightEdit()->setText(QStringLiteral("0"));
        d->LeftEdit()->setText(QStringLiteral("0"));
        d->BeforeEdit()->setText(QStringLiteral("0"));
        d->AfterEdit()->setText(QStringLiteral("0"));
        d->LineSpacingRuleBox()->setCurrentIndex(lsSpecifiedOrMore);
        d->LineSpacingEdit()->setText(QStringLiteral("18"));
        return int(QDialog::Accepted);
    };
    h.trigger("ParaOptionsActn");
    newParagraph(h, QStringLiteral("justified text"));
    h.trigger("AlignJustifyActn");
    // Without this answer the inherited spacing of at least 18 points would run on into this
    // paragraph and those typed after it.
    h.answerDialog = [](QWidget* dialog) {
        auto* d = qobject_cast<TRtfParaDialog*>(dialog);
        d->LineSpacingRuleBox()->setCurrentIndex(lsSingle);
        return int(QDialog::Accepted);
    };
    h.trigger("ParaOptionsActn");

    newParagraph(h, QStringLiteral("date\tentry\tpage"));
    h.trigger("AlignLeftActn");
    h.answerDialog = [](QWidget* dialog) {
        auto* d = qobject_cast<TRtfTabsDialog*>(dialog);
        // Each SetClick adds one stop from what the dialog shows at that moment, so position and
        // alignment are filled in before it. The leader is changed after the first stop is set, so
        // the dots belong to the second alone.
        d->PositionEdit()->setText(QStringLiteral("1 in"));
        d->SetTabAlignment(taCenter);
        d->SetClick();
        d->PositionEdit()->setText(QStringLiteral("3 in"));
        d->SetTabAlignment(taRight);
        d->SetTabLeader(RtfFormat::tlDots);
        d->SetClick();
        return int(QDialog::Accepted);
    };
    h.trigger("TabSettingsActn");

    newParagraph(h, QStringLiteral("bullet one"));
    h.trigger("ToggleBulletsActn");
    // No command follows this call: Return inside a list has to carry the list on by itself.
    // "number two" below tests the same for numbering.
    newParagraph(h, QStringLiteral("bullet two"));
    newParagraph(h, QStringLiteral("number one"));
    // The paragraph arrives here as a third bullet, so this also covers turning a bullet item into
    // a numbered one. "roman one" does likewise, from Arabic to Roman numbering.
    h.trigger("ArabicActn");
    newParagraph(h, QStringLiteral("number two"));
    newParagraph(h, QStringLiteral("roman one"));
    h.trigger("UpRomanActn");
}

// A file that cannot be opened gives the same empty result as an empty file, so the callers check
// that the save or conversion succeeded before they compare contents.
QByteArray readFile(const QString& name) {
    QFile file(name);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// LibreOffice's view of a file, from its flat ODF: each run of text with the character
// properties in force, and each paragraph with its paragraph properties and list style.
struct OdfView {
    QMap<QString, QMap<QString, QString>> styles;  // style name -> property -> value
    // Maps a style name to its parent's name. The entry is empty for a style without a parent,
    // which ends the walk in propsOf.
    QMap<QString, QString> parents;
    QMap<QString, QString> listFormats;  // list style name -> num-format or "bullet"
    struct Run {
        QString text;
        QMap<QString, QString> props;
    };
    struct Para {
        QString text;
        QMap<QString, QString> props;
        // Numbering format of the enclosing list, such as "1", "I" or "bullet"; empty for a
        // paragraph outside any list.
        QString list;
        QList<Run> runs;
    };
    QList<Para> paragraphs;

    // Collects a style's properties from the style itself up through its parents. A key already
    // present is kept, so the nearest style wins: if a child says "center" and its parent "start",
    // the result is "center". An unknown name gives an empty map, and the limit of ten levels ends
    // the walk even if the parents form a circle.
    QMap<QString, QString> propsOf(const QString& style) const {
        QMap<QString, QString> props;
        QString name = style;
        for (int depth = 0; !name.isEmpty() && depth < 10; ++depth) {
            const QMap<QString, QString> own = styles.value(name);
            for (auto it = own.cbegin(); it != own.cend(); ++it) {
                if (!props.contains(it.key()))
                    props.insert(it.key(), it.value());
            }
            name = parents.value(name);
        }
        return props;
    }

    // Gives the first match in document order, or null when there is none. The pointer leads into
    // the paragraphs list, so it is good for as long as the view exists and the list is not
    // changed.
    const Para* paragraphWith(const QString& text) const {
        for (const Para& p : paragraphs) {
            if (p.text.contains(text))
                return &p;
        }
        return nullptr;
    }
    // The word has to lie whole within one run, and the first such run in document order is taken.
    // A word that is not found gives an empty map, from which value() returns empty strings.
    QMap<QString, QString> runProps(const QString& word) const {
        for (const Para& p : paragraphs) {
            for (const Run& r : p.runs) {
                if (r.text.contains(word))
                    return r.props;
            }
        }
        return {};
    }

    // Reads the document in a single pass. That works because flat ODF places its styles ahead of
    // the body, so the style maps are complete by the time a paragraph asks propsOf for its
    // properties. Elements are recognised by their prefixed names, such as "text:p".
    explicit OdfView(const QByteArray& xml) {
        QXmlStreamReader r(xml);
        QString style;
        QString listStyle;
        QStringList lists;  // enclosing text:list style names
        QList<QString> spans;
        bool inParagraph = false;  // the blanks between paragraphs are no text
        // atEnd() also turns true on an XML error, so broken or empty input ends the loop and
        // leaves whatever was read up to then.
        while (!r.atEnd()) {
            r.readNext();
            const QString name = r.qualifiedName().toString();
            if (r.isStartElement()) {
                const QXmlStreamAttributes a = r.attributes();
                if (name == QLatin1String("style:style")) {
                    // The name stays current until the closing tag, so that the property and tab
                    // elements nested inside know which style they belong to.
                    style = a.value(QLatin1String("style:name")).toString();
                    parents.insert(style,
                                   a.value(QLatin1String("style:parent-style-name")).toString());
                } else if (name == QLatin1String("text:list-style")) {
                    listStyle = a.value(QLatin1String("style:name")).toString();
                } else if (name == QLatin1String("text:list-level-style-bullet") &&
                           a.value(QLatin1String("text:level")) == QLatin1String("1")) {
                    // Just the first level of a list style is recorded, since the test document
                    // has no nested lists. Deeper levels would otherwise overwrite the entry with
                    // their own format.
                    listFormats.insert(listStyle, QStringLiteral("bullet"));
                } else if (name == QLatin1String("text:list-level-style-number") &&
                           a.value(QLatin1String("text:level")) == QLatin1String("1")) {
                    listFormats.insert(listStyle,
                                       a.value(QLatin1String("style:num-format")).toString());
                } else if (name.endsWith(QLatin1String("-properties")) && !style.isEmpty()) {
                    // The text, paragraph and other property groups of a style all land in one
                    // map. Groups outside a style:style, such as those of default styles or list
                    // levels, are passed over because the style name is empty there.
                    for (const QXmlStreamAttribute& attr : a)
                        styles[style].insert(attr.qualifiedName().toString(),
                                             attr.value().toString());
                } else if (name == QLatin1String("style:tab-stop") && !style.isEmpty()) {
                    // The stops are joined into one string of position/type/leader entries with a
                    // blank after each. Stops at 1in, centred, and at 3in, right with dots, give
                    // "1in/center/ 3in/right/. ". The test splits it again at the blanks and
                    // slashes.
                    styles[style][QStringLiteral("tabs")] +=
                        a.value(QLatin1String("style:position")).toString() + QLatin1Char('/') +
                        a.value(QLatin1String("style:type")).toString() + QLatin1Char('/') +
                        a.value(QLatin1String("style:leader-text")).toString() + QLatin1Char(' ');
                } else if (name == QLatin1String("text:list")) {
                    // A list without a style name is added as an empty string too, so that each
                    // closing tag has one entry to remove.
                    lists.append(a.value(QLatin1String("text:style-name")).toString());
                } else if (name == QLatin1String("text:p") || name == QLatin1String("text:h")) {
                    Para p;
                    // The paragraph starts from the resolved properties of its style; headings get
                    // their outline level on top, under a key of its own.
                    p.props = propsOf(a.value(QLatin1String("text:style-name")).toString());
                    if (name == QLatin1String("text:h"))
                        p.props.insert(QStringLiteral("outline-level"),
                                       a.value(QLatin1String("text:outline-level")).toString());
                    // The lists run from the outermost to the innermost, and the last one with a
                    // known format wins. A nested list without a style name keeps the format found
                    // so far: with "L1" and then an empty name, L1's format stays.
                    for (const QString& l : lists) {
                        if (!l.isEmpty())
                            p.list = listFormats.value(l, p.list);
                    }
                    // The list stores a copy, so the text and runs that follow are added through
                    // paragraphs.back() and not through p.
                    paragraphs.append(p);
                    spans.clear();
                    inParagraph = true;
                } else if (name == QLatin1String("text:span")) {
                    spans.append(a.value(QLatin1String("text:style-name")).toString());
                } else if (name == QLatin1String("text:tab") && !paragraphs.isEmpty()) {
                    // ODF writes a tab as an element, not as a character. It goes into the
                    // paragraph's text so that whole lines can be compared, but it makes no run.
                    paragraphs.back().text += QLatin1Char('\t');
                }
            } else if (r.isEndElement()) {
                // Clearing the name here keeps later property elements, such as those of list
                // levels, from being added to the style just closed. Spans and lists are undone in
                // the reverse order of their opening.
                if (name == QLatin1String("style:style"))
                    style.clear();
                else if (name == QLatin1String("text:span") && !spans.isEmpty())
                    spans.removeLast();
                else if (name == QLatin1String("text:list") && !lists.isEmpty())
                    lists.removeLast();
                else if (name == QLatin1String("text:p") || name == QLatin1String("text:h"))
                    inParagraph = false;
            } else if (r.isCharacters() && inParagraph) {
                // At least one paragraph exists here, because inParagraph is set just after one
                // has been appended.
                Para& p = paragraphs.back();
                Run run;
                run.text = r.text().toString();
                // Properties are layered from the outside in: first the paragraph's, then those of
                // each open span. insert() replaces an earlier value, so the innermost span wins,
                // unlike in propsOf, where the first value found is kept.
                run.props = p.props;
                for (const QString& s : std::as_const(spans)) {
                    const QMap<QString, QString> own = propsOf(s);
                    for (auto it = own.cbegin(); it != own.cend(); ++it)
                        run.props.insert(it.key(), it.value());
                }
                p.text += run.text;
                p.runs.append(run);
            }
        }
    }
};

// The unit is taken from the last two characters, so 1in, 2.54cm and 25.4mm all give 72. An empty
// value or an unknown unit gives -1, which matches none of the lengths the test expects.
double lengthInPoints(const QString& value) {
    const QString unit = value.right(2);
    const double number = value.left(value.size() - 2).toDouble();
    if (unit == QLatin1String("in"))
        return number * 72;
    if (unit == QLatin1String("cm"))
        return number / 2.54 * 72;
    if (unit == QLatin1String("mm"))
        return number / 25.4 * 72;
    if (unit == QLatin1String("pt"))
        return number;
    return -1;
}

// Runs LibreOffice without a window and waits for it. A program that does not start, takes longer
// than three minutes or ends with a code other than 0 counts as failure. The result takes the
// input's base name and the format's extension, so formats.rtf becomes formats.fodt in outDir.
bool convert(const QString& soffice, const QString& file, const QString& format,
             const QString& outDir, const QString& profile) {
    QProcess process;
    process.setProgram(soffice);
    // A profile folder of its own keeps the run apart from the user's settings and from a
    // LibreOffice that is already open. The option wants a URL, hence fromLocalFile.
    process.setArguments(
        {QStringLiteral("-env:UserInstallation=") + QUrl::fromLocalFile(profile).toString(),
         QStringLiteral("--headless"), QStringLiteral("--convert-to"), format,
         QStringLiteral("--outdir"), outDir, file});
    process.start();
    return process.waitForFinished(180000) && process.exitCode() == 0;
}

}  // namespace

class tst_FormatRoundTrip : public QObject {
    Q_OBJECT
private slots:
    // The dialog answers contain numbers such as "0.5 in". With the C locale as default, the
    // decimal sign is a point whatever the machine is set to.
    void init() { QLocale::setDefault(QLocale::c()); }
    void saveLoadSaveGivesTheSameBytes();
    void libreOfficeReadsTheFormats();
};

void tst_FormatRoundTrip::saveLoadSaveGivesTheSameBytes() {
    EditorHarness h;
    makeDocument(h);
    const QString first = h.dir.filePath(QStringLiteral("first.rtf"));
    const QString second = h.dir.filePath(QStringLiteral("second.rtf"));
    QVERIFY(h.editor->SaveToFile(first, false).Ok());
    // A second, fresh editor is used so that the formats can come from the file alone and not from
    // the state of the first.
    TPellRichEdit reloaded;
    QVERIFY(reloaded.LoadFromFile(first).Ok);
    // The text is compared before the bytes, because a difference here is far easier to read than
    // one in RTF.
    QCOMPARE(reloaded.toPlainText(), h.editor->toPlainText());
    QVERIFY(reloaded.SaveToFile(second, false).Ok());
    // Anything the reader drops or changes would be written differently the second time. Formats
    // missing from both files would still compare equal, which is why the next test looks at the
    // file through another program.
    QCOMPARE(readFile(second), readFile(first));
}

void tst_FormatRoundTrip::libreOfficeReadsTheFormats() {
    const QString soffice = QStandardPaths::findExecutable(QStringLiteral("soffice"));
    if (soffice.isEmpty())
        QSKIP("LibreOffice is not installed");
    EditorHarness h;
    makeDocument(h);
    const QString file = h.dir.filePath(QStringLiteral("formats.rtf"));
    QVERIFY(h.editor->SaveToFile(file, false).Ok());
    const QString out = h.dir.filePath(QStringLiteral("out"));
    const QString profile = h.dir.filePath(QStringLiteral("profile"));
    QVERIFY(convert(soffice, file, QStringLiteral("fodt"), out, profile));
    const OdfView odf(readFile(out + QStringLiteral("/formats.fodt")));

    // Characters.
    QCOMPARE(odf.runProps(QStringLiteral("bold")).value(QStringLiteral("fo:font-weight")),
             QStringLiteral("bold"));
    QCOMPARE(odf.runProps(QStringLiteral("italic")).value(QStringLiteral("fo:font-style")),
             QStringLiteral("italic"));
    QCOMPARE(
        odf.runProps(QStringLiteral("under")).value(QStringLiteral("style:text-underline-style")),
        QStringLiteral("solid"));
    // A single underline carries no type; the attribute appears for the double one below. The two
    // checks together show that the kinds stay apart.
    QVERIFY(!odf.runProps(QStringLiteral("under"))
                 .contains(QStringLiteral("style:text-underline-type")));
    QCOMPARE(
        odf.runProps(QStringLiteral("double")).value(QStringLiteral("style:text-underline-type")),
        QStringLiteral("double"));
    QCOMPARE(odf.runProps(QStringLiteral("strike"))
                 .value(QStringLiteral("style:text-line-through-style")),
             QStringLiteral("solid"));
    // The value holds a size after the word super or sub, so just its beginning is compared.
    QVERIFY(odf.runProps(QStringLiteral("upper"))
                .value(QStringLiteral("style:text-position"))
                .startsWith(QStringLiteral("super")));
    QVERIFY(odf.runProps(QStringLiteral("lower"))
                .value(QStringLiteral("style:text-position"))
                .startsWith(QStringLiteral("sub")));
    QCOMPARE(odf.runProps(QStringLiteral("red")).value(QStringLiteral("fo:color")),
             QStringLiteral("#ff0000"));
    QCOMPARE(odf.runProps(QStringLiteral("marked")).value(QStringLiteral("fo:background-color")),
             QStringLiteral("#ffff00"));
    // Regular weight can be written in two ways: no property at all, or an explicit "normal".
    QVERIFY(!odf.runProps(QStringLiteral("plain")).contains(QStringLiteral("fo:font-weight")) ||
            odf.runProps(QStringLiteral("plain")).value(QStringLiteral("fo:font-weight")) ==
                QLatin1String("normal"));

    // Paragraphs.
    const OdfView::Para* heading = odf.paragraphWith(QStringLiteral("Heading"));
    // The pointer is null if the paragraph is missing, so it is checked before use. The level 2
    // expected next comes from the two toggles in makeDocument.
    QVERIFY(heading);
    QCOMPARE(heading->props.value(QStringLiteral("outline-level")), QStringLiteral("2"));
    const OdfView::Para* centred = odf.paragraphWith(QStringLiteral("centred"));
    QVERIFY(centred);
    QCOMPARE(centred->props.value(QStringLiteral("fo:text-align")), QStringLiteral("center"));
    // Rounding to whole points absorbs the small error left when LibreOffice writes a length in
    // another unit: 1.27cm is 36 points. The 36 on the left comes from the indent command, the
    // other values from the dialog.
    QCOMPARE(qRound(lengthInPoints(centred->props.value(QStringLiteral("fo:margin-left")))), 36);
    QCOMPARE(qRound(lengthInPoints(centred->props.value(QStringLiteral("fo:margin-right")))), 36);
    QCOMPARE(qRound(lengthInPoints(centred->props.value(QStringLiteral("fo:text-indent")))), 18);
    QCOMPARE(qRound(lengthInPoints(centred->props.value(QStringLiteral("fo:margin-top")))), 6);
    QCOMPARE(qRound(lengthInPoints(centred->props.value(QStringLiteral("fo:margin-bottom")))), 12);
    QCOMPARE(centred->props.value(QStringLiteral("fo:line-height")), QStringLiteral("150%"));
    const OdfView::Para* right = odf.paragraphWith(QStringLiteral("right aligned"));
    QVERIFY(right);
    // ODF names the sides by reading direction, so right alignment in left-to-right text is "end".
    QCOMPARE(right->props.value(QStringLiteral("fo:text-align")), QStringLiteral("end"));
    QCOMPARE(
        qRound(lengthInPoints(right->props.value(QStringLiteral("style:line-height-at-least")))),
        18);
    QCOMPARE(odf.paragraphWith(QStringLiteral("justified"))
                 ->props.value(QStringLiteral("fo:text-align")),
             QStringLiteral("justify"));
    const OdfView::Para* tabs = odf.paragraphWith(QStringLiteral("date"));
    QVERIFY(tabs);
    QCOMPARE(tabs->text, QStringLiteral("date\tentry\tpage"));
    // Takes apart the string the constructor built: sections 0, 1 and 2 of an entry are position,
    // type and leader. The stops at 1 in and 3 in must come back as 72 and 216 points, and the
    // second with a dot as its leader.
    const QStringList stops =
        tabs->props.value(QStringLiteral("tabs")).split(' ', Qt::SkipEmptyParts);
    QCOMPARE(stops.size(), 2);
    QCOMPARE(qRound(lengthInPoints(stops[0].section('/', 0, 0))), 72);
    QCOMPARE(stops[0].section('/', 1, 1), QStringLiteral("center"));
    QCOMPARE(qRound(lengthInPoints(stops[1].section('/', 0, 0))), 216);
    QCOMPARE(stops[1].section('/', 1, 1), QStringLiteral("right"));
    QCOMPARE(stops[1].section('/', 2, 2), QStringLiteral("."));

    // Lists.
    QCOMPARE(odf.paragraphWith(QStringLiteral("bullet one"))->list, QStringLiteral("bullet"));
    // This paragraph and "number two" got their lists from Return alone, so the checks cover the
    // continued items as well as those a command was run on.
    QCOMPARE(odf.paragraphWith(QStringLiteral("bullet two"))->list, QStringLiteral("bullet"));
    QCOMPARE(odf.paragraphWith(QStringLiteral("number two"))->list, QStringLiteral("1"));
    QCOMPARE(odf.paragraphWith(QStringLiteral("roman one"))->list, QStringLiteral("I"));
    // A paragraph typed before the lists must stay outside them.
    QVERIFY(odf.paragraphWith(QStringLiteral("justified"))->list.isEmpty());
}

// The test class is declared in a .cpp file, so the moc output has to be included after it for its
// slots to be found.
QTEST_MAIN(tst_FormatRoundTrip)
#include "tst_FormatRoundTrip.moc"
