// The paragraph and tab dialogs: what they show, the validation table (a mistyped value is
// a message beside its field, OK waits, nothing changes silently), and what OK and Cancel
// do to the editor's paragraphs.
#include "EditorHarness.h"
#include "RtfFormat.h"
#include "TRtfParaDialog.h"
#include "TRtfTabsDialog.h"
#include "TextFormatting.h"

#include <QCheckBox>
#include <QComboBox>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QTextBlock>
#include <QtTest>

// Exercises the two dialogs first alone, with values typed from data tables, and then through the
// editor's actions. In the editor tests the harness hands the opened dialog to the answerDialog
// callback, which plays the user and returns the dialog's result, so the callback must be set
// before trigger(). What the dialog showed is copied into local variables and compared once
// trigger() has returned, next to the paragraph formats it left behind.
class tst_TextDialogs : public QObject {
    Q_OBJECT
private slots:
    // Runs once before the other tests. The typed and expected numbers use a decimal point, which
    // a default locale with a decimal comma would not match.
    void initTestCase() { QLocale::setDefault(QLocale::c()); }
    void paragraphValidation_data();
    void paragraphValidation();
    void paragraphDialogOnTheEditor();
    void tabValidation_data();
    void tabValidation();
    void tabDialogOnTheEditor();
};

// Bare indents are read as centimetres, the unit paragraphVialidation() passes to the dialog,
// while a written unit such as "in" is accepted too. Only the first-line indent may be negative
// among the indents tried here, and the spacing before takes whole numbers only.
void tst_TextDialogs::paragraphValidation_data() {
    QTest::addColumn<QString>("field");
    QTest::addColumn<QString>("typed");
    QTest::addColumn<bool>("valid");
    QTest::newRow("left 1.25") << QStringLiteral("left") << QStringLiteral("1.25") << true;
    QTest::newRow("left with a unit") << QStringLiteral("left") << QStringLiteral("0.5 in") << true;
    QTest::newRow("left negative") << QStringLiteral("left") << QStringLiteral("-1") << false;
    QTest::newRow("left letters") << QStringLiteral("left") << QStringLiteral("1,2,3") << false;
    QTest::newRow("right empty") << QStringLiteral("right") << QString() << false;
    QTest::newRow("first negative") << QStringLiteral("first") << QStringLiteral("-0.5") << true;
    QTest::newRow("first too large") << QStringLiteral("first") << QStringLiteral("90") << false;
    QTest::newRow("before whole") << QStringLiteral("before") << QStringLiteral("6") << true;
    QTest::newRow("before fraction") << QStringLiteral("before") << QStringLiteral("6.5") << false;
    QTest::newRow("after negative") << QStringLiteral("after") << QStringLiteral("-6") << false;
    QTest::newRow("line spacing text") << QStringLiteral("line") << QStringLiteral("x") << false;
}

void tst_TextDialogs::paragraphValidation() {
    QFETCH(QString, field);
    QFETCH(QString, typed);
    QFETCH(bool, valid);
    TRtfParaDialog dialog;
    TextFormatting::ParagraphValues values;
    // The starting values are valid as a whole, as the check on the OK button confirms, so the one
    // typed value alone decides the outcome of the row.
    values.Paragraph.LineSpacingRule = lsSpecified;
    values.Paragraph.LineSpacing = 14;
    dialog.SetValues(values, mtCentimeters);
    QVERIFY(dialog.OkButton()->isEnabled());
    // A name without a branch of its own ends at the line spacing field, which is how "line" gets
    // there. A row for a further field needs a branch here, or it would test line spacing instead.
    QLineEdit* edit = field == QLatin1String("left")     ? dialog.LeftEdit()
                      : field == QLatin1String("right")  ? dialog.RightEdit()
                      : field == QLatin1String("first")  ? dialog.FirstEdit()
                      : field == QLatin1String("before") ? dialog.BeforeEdit()
                      : field == QLatin1String("after")  ? dialog.AfterEdit()
                                                         : dialog.LineSpacingEdit();
    edit->setText(typed);
    QCOMPARE(dialog.Valid(), valid);
    QCOMPARE(dialog.OkButton()->isEnabled(), valid);
    QCOMPARE(dialog.MessageFor(edit).isEmpty(), valid);
    // Mending the value takes the message away.
    edit->setText(QStringLiteral("1"));
    // "1" suits the indents and the whole-number spacings alike, so one value mends whichever
    // field the row spoiled.
    QVERIFY(dialog.MessageFor(edit).isEmpty());
    QVERIFY(dialog.OkButton()->isEnabled());
}

void tst_TextDialogs::paragraphDialogOnTheEditor() {
    EditorHarness h;
    h.setText(QStringLiteral("one\ntwo"));
    QTextCursor first(h.editor->document()->begin());
    // 29 points are 29 / 72 * 2.54 = 1.023 cm, shown with two decimals. The shown text is
    // therefore less exact than the stored indent, which the OK step below relies on.
    TextFormatting::SetIndents(first, 0, 29, 0);  // 1.02 cm shown
    h.editor->setTextCursor(first);

    // What the dialog shows, and Cancel: nothing changes, the editor has the focus.
    QString shown;
    QString title;
    h.answerDialog = [&](QWidget* dialog) -> int {
        auto* d = qobject_cast<TRtfParaDialog*>(dialog);
        shown = d->LeftEdit()->text();
        title = d->windowTitle();
        // A valid change on purpose: had Cancel applied it, the indent would be about 85 points
        // and the check for 29 would fail.
        d->LeftEdit()->setText(QStringLiteral("3"));
        return QDialog::Rejected;
    };
    h.trigger("ParaOptionsActn");
    QCOMPARE(shown, QStringLiteral("1.02"));
    QCOMPARE(title, QStringLiteral("Paragraph"));
    QCOMPARE(TextFormatting::LeftIndentPoints(h.editor->document()->begin().blockFormat()), 29);
    QVERIFY(h.editor->hasFocus());

    // OK with untouched indents keeps them exact (29 points, not the 28 that 1.02 cm is);
    // what was changed is applied; "Set as default" keeps it for new texts.
    h.answerDialog = [&](QWidget* dialog) -> int {
        auto* d = qobject_cast<TRtfParaDialog*>(dialog);
        d->AfterEdit()->setText(QStringLiteral("12"));
        // The rule's enum value serves as the row number, so the box must list its rules in enum
        // order.
        d->LineSpacingRuleBox()->setCurrentIndex(lsDouble);
        d->SetAlignment(paJustify);
        // The row number is also the heading level expected in the block format below.
        d->HeadingBox()->setCurrentIndex(3);
        d->DefaultBox()->setChecked(true);
        return int(QDialog::Accepted);
    };
    h.trigger("ParaOptionsActn");
    const QTextBlockFormat f = h.editor->document()->begin().blockFormat();
    QCOMPARE(TextFormatting::LeftIndentPoints(f), 29);
    // The paragraph stores twips, 20 to a point, so the 12 typed becomes 240; the defaults checked
    // below hold the same spacing in points.
    QCOMPARE(RtfFormat::ParagraphTwipsOf(f).After, 240);
    QCOMPARE(f.intProperty(RtfFormat::LineSpacingRule), int(lsDouble));
    QCOMPARE(TextFormatting::AlignmentOf(f), Qt::AlignJustify);
    QCOMPARE(f.headingLevel(), 3);
    QCOMPARE(h.settings->ParaDefaults().SpaceAfter, 12);
    QCOMPARE(h.settings->ParaDefaults().Alignment, paJustify);
    // The caret was in the first paragraph, so the second one keeps its zero indent.
    QCOMPARE(TextFormatting::LeftIndentPoints(h.editor->document()->lastBlock().blockFormat()), 0);
}

// The dialog starts with one stop at 72 points, which is 2.54 cm. Lines come in order of position,
// whatever unit was typed: 42 points give 1.48 cm and go before it, 85 points give 2.999 cm, shown
// as "3 cm", and go after it. One inch is 72 points again, so no second line appears.
void tst_TextDialogs::tabValidation_data() {
    QTest::addColumn<QString>("typed");
    QTest::addColumn<QString>("list");  // the list's lines afterwards; "!" first: a message
    QTest::newRow("2.54 cm") << QStringLiteral("2.54") << QStringLiteral("2.54 cm");
    QTest::newRow("1 in merges with 72 pt") << QStringLiteral("1 in") << QStringLiteral("2.54 cm");
    QTest::newRow("42 pt") << QStringLiteral("42pt") << QStringLiteral("1.48 cm|2.54 cm");
    QTest::newRow("85 pt") << QStringLiteral("85 PT") << QStringLiteral("2.54 cm|3 cm");
    QTest::newRow("not a number") << QStringLiteral("two") << QStringLiteral("!2.54 cm");
    QTest::newRow("negative") << QStringLiteral("-1") << QStringLiteral("!2.54 cm");
    QTest::newRow("beyond a page") << QStringLiteral("80") << QStringLiteral("!2.54 cm");
}

void tst_TextDialogs::tabValidation() {
    QFETCH(QString, typed);
    QFETCH(QString, list);
    TRtfTabsDialog dialog;
    TabStopList tabs;
    tabs.Set({72, taLeft, 0});
    dialog.InitTabs(tabs, mtCentimeters);
    QCOMPARE(dialog.PositionEdit()->text(), QStringLiteral("2.54"));
    // Differs from the stop already in the list, so the rows that land on 72 points also show that
    // setting a stop again replaces its alignment and leader.
    dialog.SetTabAlignment(taRight);
    dialog.SetTabLeader(RtfFormat::tlDots);
    dialog.PositionEdit()->setText(typed);
    QTest::keyClick(dialog.PositionEdit(), Qt::Key_Return);  // Enter sets the stop
    QStringList lines;
    for (int i = 0; i < dialog.List()->count(); ++i)
        lines.append(dialog.List()->item(i)->text());
    // The mark is stripped before comparing: a refused value must leave the list at its single
    // original stop.
    const bool refused = list.startsWith(QLatin1Char('!'));
    QCOMPARE(lines.join(QLatin1Char('|')), refused ? list.mid(1) : list);
    QCOMPARE(dialog.Message()->text().isEmpty(), !refused);
    if (refused) {
        QCOMPARE(dialog.PositionEdit()->text(), typed);  // stays, to be mended
    } else {
        // Relies on the stop just set being the current row and on the list and Tabs() having the
        // same order: row 0 for 42 points, row 1 for 85.
        const TTabObj& set = dialog.Tabs().Tabs()[dialog.List()->currentRow()];
        QCOMPARE(set.Alignment, taRight);
        QCOMPARE(set.Leader, int(RtfFormat::tlDots));
    }
}

void tst_TextDialogs::tabDialogOnTheEditor() {
    EditorHarness h;
    h.setText(QStringLiteral("a\tb\tc\nnext"));
    h.select(0, 1);
    QStringList seen;  // what the dialog showed along the way
    h.answerDialog = [&seen](QWidget* dialog) -> int {
        auto* d = qobject_cast<TRtfTabsDialog*>(dialog);
        d->PositionEdit()->setText(QStringLiteral("5"));
        d->SetTabAlignment(taBar);
        seen << QStringLiteral("leader %1").arg(d->LeaderGroup()->isEnabled());  // a bar: none
        d->SetClick();
        d->PositionEdit()->setText(QStringLiteral("2"));
        d->SetTabAlignment(taCenter);
        seen << QStringLiteral("leader %1").arg(d->LeaderGroup()->isEnabled());
        d->SetTabLeader(RtfFormat::tlHyphens);
        d->SetClick();
        seen << QStringLiteral("count %1").arg(d->List()->count());
        // Up and down in the position field walk the list.
        QTest::keyClick(d->PositionEdit(), Qt::Key_Down);
        // The stop at 2 cm was set last and sorts first, so Down moves from row 0 to the bar at 5
        // cm in row 1. The second number shows that the alignment choice follows the row.
        seen << QStringLiteral("row %1 %2").arg(d->List()->currentRow()).arg(d->TabAlignment());
        d->ClearClick();
        seen << QStringLiteral("count %1").arg(d->List()->count());
        // Clearing removed the bar, so it is set again; the two stops expected after OK also prove
        // that the one at 2 cm survived.
        d->PositionEdit()->setText(QStringLiteral("5"));
        d->SetTabAlignment(taBar);
        d->SetClick();
        return QDialog::Accepted;
    };
    h.trigger("TabSettingsActn");
    QCOMPARE(seen, (QStringList{QStringLiteral("leader 0"), QStringLiteral("leader 1"),
                                QStringLiteral("count 2"), QStringLiteral("row 1 4"),
                                QStringLiteral("count 1")}));
    const QList<RtfFormat::TabStop> stops =
        RtfFormat::TabStopsOf(h.editor->document()->begin().blockFormat());
    QCOMPARE(stops.size(), 2);
    // 2 cm are 56.69 points, rounded to 57 before the conversion, hence 1140 twips where a direct
    // conversion would give 1134.
    QCOMPARE(stops[0].Twips, 57 * 20);  // 2 cm to the nearest point
    QCOMPARE(stops[0].Type, QTextOption::CenterTab);
    QCOMPARE(stops[0].Leader, int(RtfFormat::tlHyphens));
    QVERIFY(stops[1].Bar);
    // The selection lies within the first paragraph, so the second gets no stops.
    QVERIFY(RtfFormat::TabStopsOf(h.editor->document()->lastBlock().blockFormat()).isEmpty());

    // "Clear All" and OK: the paragraph has no stops left.
    h.answerDialog = [](QWidget* dialog) {
        // An empty list that is accepted must remove the paragraph's stops, not count as nothing
        // to apply.
        qobject_cast<TRtfTabsDialog*>(dialog)->ClearAllClick();
        return int(QDialog::Accepted);
    };
    h.trigger("TabSettingsActn");
    QVERIFY(RtfFormat::TabStopsOf(h.editor->document()->begin().blockFormat()).isEmpty());
    QVERIFY(h.editor->hasFocus());
}

QTEST_MAIN(tst_TextDialogs)
#include "tst_TextDialogs.moc"
