// The formatting and edit commands on the real editor, through their registered actions:
// each character command on a selection, on the caret inside a word and outside a word,
// with the tool bar showing the caret's state and undo taking it back; the paragraph
// commands; the colour buttons; the boxes; find and replace; read-only mode.
#include "EditorHarness.h"
#include "MessageBoxAnswerer.h"
#include "TColorButton.h"
#include "TFindDialog.h"
#include "TextFormatting.h"

#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QRadioButton>
#include <QTextBlock>
#include <QTextList>
#include <QToolButton>
#include <QtTest>

using TextFormatting::CharStyle;

namespace {

// The tests count on these positions: "alpha" is 0 to 4, "beta" 6 to 9, "gamma" 11 to 15. The
// blank at 16 ends the text, so a caret at 17 touches no word.
const QString kText = QStringLiteral("alpha beta gamma ");

// Asks for the format of one character after another and joins those that have the style. The
// result names exactly the styled letters, and an empty string means there are none. Separate
// styled stretches are joined without a gap.
QString styledText(const EditorHarness& h, CharStyle style) {
    QString out;
    const QString text = h.editor->toPlainText();
    for (int i = 0; i < text.size(); ++i) {
        if (TextFormatting::HasCharStyle(h.formatAt(i), style))
            out += text[i];
    }
    return out;
}

// textCursor() returns a copy, so the moved cursor has to be set back. Setting the position
// without keeping the anchor also drops any selection.
void moveCaret(EditorHarness& h, int position) {
    QTextCursor c = h.editor->textCursor();
    c.setPosition(position);
    h.editor->setTextCursor(c);
}

}  // namespace

// Each test builds its own EditorHarness, so no text, setting or button state carries over.
// Commands run by their registered names, and the outcome is read in two places: the formats in
// the document and the state of the buttons and boxes. A change that updates only one of them
// fails.
class tst_FormatCommands : public QObject {
    Q_OBJECT
private slots:
    void characterCommands_data();
    void characterCommands();
    void underlineOnDoubleUnderline();
    void paragraphCommands_data();
    void paragraphCommands();
    void numberingReleasesBullets();
    void colourButtons();
    void fontBoxAndFontDialog();
    void fontSizeBox_data();
    void fontSizeBox();
    void zoomBoxAndWheel_data();
    void zoomBoxAndWheel();
    void findAndReplace();
    void readOnly();
};

// Crosses seven commands with three caret situations, which gives 21 rows. The style is stored as
// an int and cast back in the test.
void tst_FormatCommands::characterCommands_data() {
    QTest::addColumn<QString>("command");
    QTest::addColumn<int>("style");
    QTest::addColumn<QString>("where");
    const struct {
        const char* command;
        CharStyle style;
    } commands[] = {{"ToggleBoldActn", CharStyle::Bold},
                    {"ToggleItalicActn", CharStyle::Italic},
                    {"ToggleUnderlineActn", CharStyle::Underline},
                    {"actDoubleUnderline", CharStyle::DoubleUnderline},
                    {"ToggleStrikeoutActn", CharStyle::Strikeout},
                    {"SuperScriptActn", CharStyle::Superscript},
                    {"SubscriptActn", CharStyle::Subscript}};
    for (const auto& c : commands) {
        for (const char* where : {"selection", "inside a word", "outside a word"}) {
            QTest::addRow("%s, %s", c.command, where)
                << QString::fromLatin1(c.command) << int(c.style) << QString::fromLatin1(where);
        }
    }
}

// The situation decides what a command may touch: a selection takes the style exactly, a caret in
// a word styles the whole word, and a caret outside a word styles only what is typed next.
void tst_FormatCommands::characterCommands() {
    QFETCH(QString, command);
    QFETCH(int, style);
    QFETCH(QString, where);
    const auto charStyle = CharStyle(style);
    const QByteArray name = command.toLatin1();
    EditorHarness h;
    h.setText(kText);
    if (where == QLatin1String("selection"))
        h.select(6, 9);  // "bet"
    else if (where == QLatin1String("inside a word"))
        moveCaret(h, 8);  // be|ta
    else
        moveCaret(h, kText.size());  // after the blank at the end
    // The commands are toggles, so the button has to be up first; otherwise the check after the
    // trigger would prove nothing.
    QVERIFY(!h.checked(name));

    h.trigger(name);
    QVERIFY2(h.checked(name), "the tool bar shows the caret's state");
    if (where == QLatin1String("outside a word")) {
        // No existing character may change here. The style waits at the caret and shows first on
        // the typed letters.
        QCOMPARE(styledText(h, charStyle), QString());
        QTest::keyClicks(h.editor, QStringLiteral("new"));
        QCOMPARE(styledText(h, charStyle), QStringLiteral("new"));
    } else {
        // The selection 6 to 9 covers only part of "beta", and the command must not widen it to
        // the word.
        QCOMPARE(styledText(h, charStyle), where == QLatin1String("selection")
                                               ? QStringLiteral("bet")
                                               : QStringLiteral("beta"));
    }

    // The bar follows the caret: plain in "alpha", styled back in the changed text.
    moveCaret(h, 2);
    QVERIFY(!h.checked(name));
    // Both positions have a styled character on their left. After "new" is typed at 17, position
    // 19 lies between "ne" and "w"; position 8 lies between "be" and "ta".
    moveCaret(h, where == QLatin1String("outside a word") ? kText.size() + 2 : 8);
    QVERIFY(h.checked(name));

    // Undo takes it back (a format for typed text is no step of its own).
    h.trigger("EditUndo1");
    // For the typed case the step undone is the typing itself, so the result is empty because
    // "new" is gone. In the other cases the text stays and only its style goes.
    QCOMPARE(styledText(h, charStyle), QString());
    h.trigger("EditRedoActn");
    QVERIFY(!styledText(h, charStyle).isEmpty());
}

// The two underlines exclude each other. The plain command turns a double underline into a single
// one, and only its second use removes the line.
void tst_FormatCommands::underlineOnDoubleUnderline() {
    EditorHarness h;
    h.setText(kText);
    moveCaret(h, 8);
    h.trigger("actDoubleUnderline");
    QVERIFY(h.checked("ToggleUnderlineActn"));  // the underline button shows any underline
    h.trigger("ToggleUnderlineActn");
    QCOMPARE(styledText(h, CharStyle::Underline), QStringLiteral("beta"));
    QCOMPARE(styledText(h, CharStyle::DoubleUnderline), QString());
    h.trigger("ToggleUnderlineActn");
    QCOMPARE(styledText(h, CharStyle::Underline), QString());
    QVERIFY(!h.checked("ToggleUnderlineActn"));
}

// The numbers are Qt's own: alignment flags 2 for right, 4 for centred and 8 for justified, and
// list styles from -1 for a disc and -4 for decimal down to -8 for upper-case roman.
void tst_FormatCommands::paragraphCommands_data() {
    QTest::addColumn<QString>("command");
    QTest::addColumn<QString>("expected");  // the paragraph as describe() below gives it
    QTest::addColumn<QString>("checked");   // the action or button that is down afterwards
    QTest::newRow("center") << QStringLiteral("AlignCenterActn") << QStringLiteral("al=4")
                            << QStringLiteral("AlignCenterActn");
    QTest::newRow("right") << QStringLiteral("AlignRightActn") << QStringLiteral("al=2")
                           << QStringLiteral("AlignRightActn");
    QTest::newRow("justify") << QStringLiteral("AlignJustifyActn") << QStringLiteral("al=8")
                             << QStringLiteral("AlignJustifyActn");
    QTest::newRow("bullets") << QStringLiteral("ToggleBulletsActn") << QStringLiteral("list=-1")
                             << QStringLiteral("ToggleBulletsActn");
    // The plus sign marks this entry as a key sequence. The test presses the keys instead of
    // triggering an action by name.
    QTest::newRow("bullet cycle key") << QStringLiteral("Ctrl+Shift+L") << QStringLiteral("list=-1")
                                      << QStringLiteral("ToggleBulletsActn");
    // The five numbering commands share one tool button, which is not an action, so the test looks
    // this name up separately.
    QTest::newRow("numbers") << QStringLiteral("ArabicActn") << QStringLiteral("list=-4")
                             << QStringLiteral("NumberingButton");
    QTest::newRow("lower-case letters")
        << QStringLiteral("LowerCaseActn") << QStringLiteral("list=-5")
        << QStringLiteral("NumberingButton");
    QTest::newRow("upper-case letters") << QStringLiteral("UpCaseActn") << QStringLiteral("list=-6")
                                        << QStringLiteral("NumberingButton");
    QTest::newRow("lower-case roman") << QStringLiteral("LoRomanActn") << QStringLiteral("list=-7")
                                      << QStringLiteral("NumberingButton");
    QTest::newRow("upper-case roman") << QStringLiteral("UpRomanActn") << QStringLiteral("list=-8")
                                      << QStringLiteral("NumberingButton");
    // An empty last column means that no button state is checked after the command.
    QTest::newRow("increase indentation")
        << QStringLiteral("actIncreaseIndent") << QStringLiteral("left=36") << QString();
    QTest::newRow("heading style")
        << QStringLiteral("ToggleHeadingStylesActn") << QStringLiteral("h=1") << QString();
}

void tst_FormatCommands::paragraphCommands() {
    QFETCH(QString, command);
    QFETCH(QString, expected);
    QFETCH(QString, checked);
    EditorHarness h;
    h.setText(QStringLiteral("one\ntwo\nthree"));
    // "one" is 0 to 2 and "two" 4 to 6, so the selection covers both only in part. Paragraph
    // commands must still change each of them as a whole.
    h.select(1, 6);  // touches "one" and "two"
    // Gives one string per property. The later contains() compares whole strings, so "left=3"
    // would not pass for "left=36". A paragraph without a list reports list=0.
    const auto describe = [&h](int block) {
        const QTextBlock b = h.editor->document()->findBlockByNumber(block);
        const QTextBlockFormat f = b.blockFormat();
        return QStringList{
            QStringLiteral("al=%1").arg(int(TextFormatting::AlignmentOf(f))),
            QStringLiteral("list=%1").arg(b.textList() ? int(b.textList()->format().style()) : 0),
            QStringLiteral("left=%1").arg(TextFormatting::LeftIndentPoints(f)),
            QStringLiteral("h=%1").arg(f.headingLevel())};
    };
    // The three paragraphs start out alike, so this one description also serves for checking the
    // third.
    const QStringList before = describe(0);
    if (command.contains(QLatin1Char('+')))
        QTest::keySequence(h.editor, QKeySequence(command));
    else
        h.trigger(command.toLatin1());
    QVERIFY2(describe(0).contains(expected), qPrintable(describe(0).join(' ')));
    QVERIFY(describe(1).contains(expected));
    QCOMPARE(describe(2), before);  // untouched by the selection
    if (checked == QLatin1String("NumberingButton"))
        QVERIFY(h.format->NumberingButton()->isChecked());
    else if (!checked.isEmpty())
        QVERIFY(h.checked(checked.toLatin1()));
    h.trigger("EditUndo1");
    // A single undo has to restore both changed paragraphs' command, and the buttons must return
    // to left-aligned and unnumbered with it.
    QCOMPARE(describe(0), before);
    QVERIFY(h.checked("AlignLeftActn"));
    QVERIFY(!h.format->NumberingButton()->isChecked());
}

void tst_FormatCommands::numberingReleasesBullets() {
    EditorHarness h;
    h.setText(QStringLiteral("item"));
    h.trigger("ToggleBulletsActn");
    QVERIFY(h.checked("ToggleBulletsActn"));
    h.trigger("ArabicActn");
    const QTextList* list = h.editor->textCursor().currentList();
    // currentList() is null when the paragraph is in no list, so this has to come before the list
    // is used.
    QVERIFY(list);
    QCOMPARE(list->itemText(h.editor->document()->begin()), QStringLiteral("1."));
    QVERIFY(!h.checked("ToggleBulletsActn"));
    QVERIFY(h.format->NumberingButton()->isChecked());
    // A click on the numbering button itself means "None".
    h.format->NumberingButton()->click();
    QVERIFY(!h.editor->textCursor().currentList());
    QVERIFY(!h.format->NumberingButton()->isChecked());
    // Decrease indentation never goes partway: 20 points stay with IndentAmount 36.
    QTextCursor caret = h.editor->textCursor();
    // The arguments are first, left and right indent in points. A step of 36 would take 20 below
    // zero, and the command then leaves it alone instead of stopping at 0.
    TextFormatting::SetIndents(caret, 0, 20, 0);
    h.trigger("actDecreaseIndent");
    QCOMPARE(TextFormatting::LeftIndentPoints(h.editor->textCursor().blockFormat()), 20);
    // With a step of 10 the same 20 points go down to 10. The command reads the amount when it
    // runs, so a changed setting counts at once.
    h.settings->SetIndentAmount(10);
    h.trigger("actDecreaseIndent");
    QCOMPARE(TextFormatting::LeftIndentPoints(h.editor->textCursor().blockFormat()), 10);
}

void tst_FormatCommands::colourButtons() {
    EditorHarness h;
    h.setText(kText);
    h.select(6, 10);
    TColorButton* background = h.format->BackgroundColorButton();
    // An invalid QColor stands for "Automatic", which is different from black or white.
    QCOMPARE(background->SelectedColor(), QColor());  // starts as "Automatic"
    background->Palette()->popup(QPoint(0, 0));
    // value(0) gives null for an empty list, so a missing palette fails the next check and does
    // not crash. The same widget is used again further down, so it has to outlive the first
    // choice.
    QWidget* palette = background->PaletteWidgets().value(0);
    QVERIFY(palette);
    auto* red = palette->findChild<QToolButton*>(QStringLiteral("Swatch16"));
    QVERIFY(red);
    QCOMPARE(red->toolTip(), QStringLiteral("Red"));
    red->click();
    // Character 7 is the "e" of "beta", inside the selection 6 to 10.
    QCOMPARE(h.formatAt(7).background().color(), QColor(0xFF, 0, 0));
    // Choosing a colour must hand the focus back, so that typing goes on in the text.
    QVERIFY(h.editor->hasFocus());

    // Pressing the button applies its colour again; so does Ctrl+Alt+B.
    h.select(0, 5);
    background->click();
    QCOMPARE(h.formatAt(2).background().color(), QColor(0xFF, 0, 0));
    h.select(11, 16);
    h.trigger("actBackgroundColorBtn");
    QCOMPARE(h.formatAt(12).background().color(), QColor(0xFF, 0, 0));

    // "Automatic" takes the text's own colour setting away.
    h.select(0, 16);
    background->Palette()->popup(QPoint(0, 0));
    palette->findChild<QToolButton*>(QStringLiteral("AutomaticColor"))->click();
    // Checks that the property is absent. Comparing colours would not tell a removed setting from
    // one that happens to look like the paper.
    QVERIFY(!h.formatAt(7).hasProperty(QTextFormat::BackgroundBrush));

    TColorButton* text = h.format->TextColorButton();
    // Sets the button's colour without the palette; the action that follows applies it to the
    // selection.
    text->SetSelectedColor(QColor(0x99, 0x33, 0x00));
    h.select(6, 10);
    h.trigger("actTextColorBtn");
    QCOMPARE(h.formatAt(7).foreground().color(), QColor(0x99, 0x33, 0x00));
    h.trigger("EditUndo1");
    QVERIFY(!h.formatAt(7).hasProperty(QTextFormat::ForegroundBrush));
}

void tst_FormatCommands::fontBoxAndFontDialog() {
    EditorHarness h;
    h.setText(kText);
    moveCaret(h, 8);
    QComboBox* box = h.format->FontCombo();
    QCOMPARE(box->currentText(), QStringLiteral("DejaVu Serif"));
    // A hidden widget does not get the keyboard focus, so the box is shown before setFocus().
    box->show();
    box->setFocus();
    // Selects the old name so that the typed one replaces it and is not inserted into it.
    box->lineEdit()->selectAll();
    QTest::keyClicks(box->lineEdit(), QStringLiteral("DejaVu Sans"));
    QTest::keyClick(box->lineEdit(), Qt::Key_Return);
    QCOMPARE(h.formatAt(7).fontFamilies().toStringList(),
             QStringList{QStringLiteral("DejaVu Sans")});
    // The caret was in "beta", so "alpha" has to keep its font.
    QCOMPARE(h.formatAt(2).fontFamilies().toStringList(),
             QStringList{QStringLiteral("DejaVu Serif")});
    QVERIFY(h.editor->hasFocus());

    // "&Font..." starts with the caret's font and gives the word the chosen one.
    QFont chosen(QStringLiteral("DejaVu Sans Mono"));
    chosen.setPointSize(20);
    chosen.setBold(true);
    // The harness gives this font as the dialog's answer, and fontDialogShown holds the font the
    // dialog started with.
    h.fontAnswer = chosen;
    // "alpha" still has the serif font, so the dialog's starting font shows that the caret's word
    // was read and not the last choice.
    moveCaret(h, 2);
    h.trigger("CurFontActn");
    QCOMPARE(h.fontDialogShown.family(), QStringLiteral("DejaVu Serif"));
    QCOMPARE(h.formatAt(1).fontPointSize(), 20.0);
    QCOMPARE(h.formatAt(1).fontWeight(), int(QFont::Bold));
    QCOMPARE(h.format->FontSize()->currentText(), QStringLiteral("20"));
    QVERIFY(h.checked("ToggleBoldActn"));

    // "Default font..." changes the font of new texts only.
    h.trigger("DefaultFontActn");
    // The answer set above still stands, so the same font arrives here as the default.
    QCOMPARE(h.defaultFont.family(), QStringLiteral("DejaVu Sans Mono"));
}

// The same limits as in the rule itself, now through the box: a refused entry shows as the
// starting size 12.
void tst_FormatCommands::fontSizeBox_data() {
    QTest::addColumn<QString>("typed");
    QTest::addColumn<double>("size");
    QTest::newRow("5 leaves it") << QStringLiteral("5") << 12.0;
    QTest::newRow("97 leaves it") << QStringLiteral("97") << 12.0;
    QTest::newRow("96 applies") << QStringLiteral("96") << 96.0;
    QTest::newRow("text leaves it") << QStringLiteral("large") << 12.0;
}

void tst_FormatCommands::fontSizeBox() {
    QFETCH(QString, typed);
    QFETCH(double, size);
    EditorHarness h;
    h.setText(kText);
    moveCaret(h, 8);
    QComboBox* box = h.format->FontSize();
    box->show();
    box->setFocus();
    box->lineEdit()->selectAll();
    QTest::keyClicks(box->lineEdit(), typed);
    QTest::keyClick(box->lineEdit(), Qt::Key_Return);
    QCOMPARE(h.formatAt(7).fontPointSize(), size);
    // After a refused entry the typed text must not stay in the box. QString::number() writes 12.0
    // as "12", the form the box shows.
    QCOMPARE(box->currentText(), QString::number(size));  // the actual size again
    QVERIFY(h.editor->hasFocus());
}

// A row either types a zoom or turns the wheel, and delta decides which. 120 is one notch of a
// common wheel in Qt's units.
void tst_FormatCommands::zoomBoxAndWheel_data() {
    QTest::addColumn<int>("start");
    QTest::addColumn<int>("delta");  // wheel; 0: type the zoom instead
    QTest::addColumn<QString>("typed");
    QTest::addColumn<int>("zoom");
    QTest::newRow("typed 150") << 100 << 0 << QStringLiteral("150") << 150;
    QTest::newRow("typed text is 100") << 150 << 0 << QStringLiteral("big") << 100;
    // The typed 0 is a readable number, yet it gives 100 like unreadable text does.
    QTest::newRow("typed 0 is natural size") << 150 << 0 << QStringLiteral("0") << 100;
    QTest::newRow("wheel up at 495") << 495 << 120 << QString() << 505;
    // At the limits the wheel changes nothing, so the expected zoom equals the start.
    QTest::newRow("wheel up at 500") << 500 << 120 << QString() << 500;
    QTest::newRow("wheel down at 100") << 100 << -120 << QString() << 90;
    QTest::newRow("wheel down at 15") << 15 << -120 << QString() << 15;
}

void tst_FormatCommands::zoomBoxAndWheel() {
    QFETCH(int, start);
    QFETCH(int, delta);
    QFETCH(QString, typed);
    QFETCH(int, zoom);
    EditorHarness h;
    h.setText(kText);
    h.format->UpdateEditorZoom(start);
    // Makes sure the start was accepted; a refused one would make the rows that expect no change
    // meaningless.
    QCOMPARE(h.editor->Zoom(), start);
    if (delta == 0) {
        QComboBox* box = h.format->EditorZoomCombo();
        box->show();
        box->setFocus();
        box->lineEdit()->selectAll();
        QTest::keyClicks(box->lineEdit(), typed);
        QTest::keyClick(box->lineEdit(), Qt::Key_Return);
    } else {
        const QPointF at(50, 20);
        // The control modifier makes this a zoom step, and the notch is in the angle delta while
        // the pixel delta stays empty. The event goes to the viewport, where a scroll area
        // receives its wheel events.
        QWheelEvent wheel(at, h.editor->viewport()->mapToGlobal(at), QPoint(), QPoint(0, delta),
                          Qt::NoButton, Qt::ControlModifier, Qt::NoScrollPhase, false);
        QApplication::sendEvent(h.editor->viewport(), &wheel);
    }
    QCOMPARE(h.editor->Zoom(), zoom);
    // The box has to follow both ways of zooming, and it must show the real zoom where the typed
    // text was not usable.
    QCOMPARE(h.format->EditorZoomCombo()->currentText(), QString::number(zoom));
}

void tst_FormatCommands::findAndReplace() {
    EditorHarness h;
    h.setText(QStringLiteral("The cat and the Cat. Concatenate the cat."));
    moveCaret(h, 0);
    h.trigger("FindTextActn");
    TFindDialog* find = h.edit->FindDialog();
    QVERIFY(find->isVisible());
    QCOMPARE(find->SearchText(), QStringLiteral("The"));  // the word at the caret
    find->SearchEdit()->setText(QStringLiteral("cat"));
    // Calls the slot by name through the meta-object and returns where the found text starts. The
    // selection it leaves is also where the next search goes on.
    const auto next = [&] {
        QMetaObject::invokeMethod(find, "findNext");
        return h.editor->textCursor().selectionStart();
    };
    QCOMPARE(next(), 4);
    QCOMPARE(next(), 16);  // "Cat": case does not count
    QCOMPARE(next(), 24);  // inside "Concatenate"
    find->WholeWordBox()->setChecked(true);
    // "Concatenate" no longer counts, so the next match is the last word, at 37.
    QCOMPARE(next(), 37);
    find->MatchCaseBox()->setChecked(true);
    find->UpButton()->setChecked(true);
    // Going up from 37, the match at 24 is inside a word and the one at 16 differs in case, so the
    // first left is 4.
    QCOMPARE(next(), 4);  // up, skipping "Cat"
    find->hide();
    {
        // Nothing more above: said in the Part's words.
        MessageBoxAnswerer answerer({QMessageBox::Ok});
        // The dialog is hidden, yet its text and options still apply. The selection is at 4 and
        // the direction is up, so nothing is left to find and the search does not wrap round.
        h.trigger("FindNextActn");  // F3 searches again with the same options
        // QCOMPARE and its waiting form need the same type on both sides, hence the std::size_t.
        QTRY_COMPARE(answerer.seen().size(), std::size_t(1));
        QCOMPARE(answerer.seen()[0].caption, QStringLiteral("Text search"));
        QCOMPARE(answerer.seen()[0].text, QStringLiteral("Search string \"cat\" not found"));
    }

    // Replace all: whole words in any case, one step to undo.
    h.trigger("ReplaceTextActn");
    // The same dialog object serves for replacing, so the pointer from the search stays in use.
    QVERIFY(find->IsReplacing());
    find->SearchEdit()->setText(QStringLiteral("cat"));
    find->ReplaceEdit()->setText(QStringLiteral("dog"));
    find->WholeWordBox()->setChecked(true);
    // Match case is still on from the search above and would leave out "Cat".
    find->MatchCaseBox()->setChecked(false);
    QMetaObject::invokeMethod(find, "replaceAll");
    // Three words change, at 4, 16 and 37. The replacement goes in as typed, so "Cat" becomes
    // "dog" and not "Dog".
    QCOMPARE(h.editor->toPlainText(), QStringLiteral("The dog and the dog. Concatenate the dog."));
    QVERIFY(find->findChild<QLabel*>(QStringLiteral("StatusLabel"))->text().contains('3'));
    h.trigger("EditUndo1");
    QCOMPARE(h.editor->toPlainText(), QStringLiteral("The cat and the Cat. Concatenate the cat."));

    // Replace: the found occurrence is replaced, then the next one is found.
    moveCaret(h, 0);
    QMetaObject::invokeMethod(find, "findNext");
    // Works on the selection that findNext left, so the order of these two calls matters.
    QMetaObject::invokeMethod(find, "replaceOne");
    QCOMPARE(h.editor->toPlainText(), QStringLiteral("The dog and the Cat. Concatenate the cat."));
    // The next match is already selected, ready for another replacement.
    QCOMPARE(h.editor->textCursor().selectedText(), QStringLiteral("Cat"));
}

void tst_FormatCommands::readOnly() {
    // The text document owns the flag and its command; the edit commands follow it.
    EditorHarness h;
    h.setText(kText);
    h.select(0, 3);
    // Typing over the selected "alp" leaves "xha beta gamma ". This gives undo a real step to take
    // back later.
    QTest::keyClicks(h.editor, QStringLiteral("x"));
    h.editor->setReadOnly(true);
    // The editor's flag alone does not update the commands; they are told by this call, which
    // comes after the flag is set.
    h.edit->ReadOnlyChanged();
    QTest::keyClicks(h.editor, QStringLiteral("y"));
    h.trigger("EditUndo1");
    h.select(0, 1);
    h.trigger("EditDelete1");
    // One comparison covers three refusals: "y" was not typed, undo did not bring "alp" back, and
    // delete did not remove the "x".
    QCOMPARE(h.editor->toPlainText(), QStringLiteral("x") + kText.mid(3));
    QVERIFY(!h.action("actEditPaste")->isEnabled());
    QVERIFY(!h.action("actEditPasteSpecial")->isEnabled());
}

// These tests use real widgets and therefore need the full application object this macro creates.
QTEST_MAIN(tst_FormatCommands)
#include "tst_FormatCommands.moc"
