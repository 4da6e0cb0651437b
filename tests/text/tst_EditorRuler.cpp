// The ruler above the editor, through synthetic mouse events: dragging each indent marker
// and a tab stop changes the paragraphs the selection touches (and only those), a click on
// the scale sets a tab stop, dragging one off removes it, and the ruler follows the caret
// and the zoom.
#include "EditorHarness.h"
#include "TextFormatting.h"

#include <QTextBlock>
#include <QtTest>

namespace {

struct Indents {
    int first, left, right;
};

Indents indentsOf(const QTextBlock& block) {
    const QTextBlockFormat f = block.blockFormat();
    return {TextFormatting::FirstIndentPoints(f), TextFormatting::LeftIndentPoints(f),
            TextFormatting::RightIndentPoints(f)};
}

// Presses at `from`, moves in steps and releases at `to`, as a hand would.
void drag(QWidget* widget, QPointF from, QPointF to) {
    const QPoint start = from.toPoint();
    const QPoint end = to.toPoint();
    QTest::mousePress(widget, Qt::LeftButton, {}, start);
    for (int i = 1; i <= 4; ++i)
        QTest::mouseMove(widget, start + (end - start) * i / 4);
    QTest::mouseRelease(widget, Qt::LeftButton, {}, end);
}

}  // namespace

class tst_EditorRuler : public QObject {
    Q_OBJECT
private slots:
    void dragIndentMarkers_data();
    void dragIndentMarkers();
    void tabStops();
    void followsCaretAndZoom();
};

void tst_EditorRuler::dragIndentMarkers_data() {
    QTest::addColumn<QString>("marker");
    QTest::addColumn<int>("points");  // how far to drag, in points
    QTest::addColumn<int>("first");
    QTest::addColumn<int>("left");
    QTest::addColumn<int>("right");
    // The paragraph starts with first 18, left 36, right 0.
    QTest::newRow("first line") << QStringLiteral("first") << 36 << 54 << 36 << 0;
    QTest::newRow("hanging: the first line stays")
        << QStringLiteral("hanging") << 36 << -18 << 72 << 0;
    QTest::newRow("left box: both move") << QStringLiteral("left") << -18 << 18 << 18 << 0;
    QTest::newRow("right") << QStringLiteral("right") << -72 << 18 << 36 << 72;
    QTest::newRow("first line not left of the margin")
        << QStringLiteral("first") << -200 << -36 << 36 << 0;
}

void tst_EditorRuler::dragIndentMarkers() {
    QFETCH(QString, marker);
    QFETCH(int, points);
    QFETCH(int, first);
    QFETCH(int, left);
    QFETCH(int, right);
    EditorHarness h;
    h.trigger("actShowEditorRuler");
    QVERIFY(h.dialogs->EditorRuler()->isVisible());
    QVERIFY(h.settings->EditorRulerVisible());
    h.setText(QStringLiteral("one\ntwo\nthree"));
    h.select(0, 5);  // "one" and "two"
    QTextCursor all(h.editor->document());
    all.select(QTextCursor::Document);
    TextFormatting::SetIndents(all, 18, 36, 0);
    h.editor->setTextCursor(h.editor->textCursor());
    TPellRichEditRuler* ruler = h.dialogs->EditorRuler();
    ruler->UpdateRulerIndents();

    const RulerGeometry g = ruler->Geometry();
    const RulerParagraph p = ruler->Paragraph();
    const double bottom = ruler->height() - 2;
    QPointF from;
    if (marker == QLatin1String("first"))
        from = {g.FirstIndentX(p), 2};
    else if (marker == QLatin1String("hanging"))
        from = {g.LeftIndentX(p), bottom - RulerGeometry::kMarkerHeight - 2};
    else if (marker == QLatin1String("left"))
        from = {g.LeftIndentX(p), bottom};
    else
        from = {g.RightIndentX(p), bottom};
    drag(ruler, from, from + QPointF(points * g.PixelsPerPoint(), 0));

    const Indents one = indentsOf(h.editor->document()->findBlockByNumber(0));
    QCOMPARE(one.first, first);
    QCOMPARE(one.left, left);
    QCOMPARE(one.right, right);
    const Indents two = indentsOf(h.editor->document()->findBlockByNumber(1));
    QCOMPARE(two.left, left);
    const Indents three = indentsOf(h.editor->document()->findBlockByNumber(2));
    QCOMPARE(three.first, 18);  // not touched by the selection
    QCOMPARE(three.left, 36);
    // The ruler shows the result at once; one undo takes the drag back.
    QCOMPARE(ruler->Paragraph().Left, left);
    h.trigger("EditUndo1");
    QCOMPARE(indentsOf(h.editor->document()->findBlockByNumber(0)).left, 36);
}

void tst_EditorRuler::tabStops() {
    EditorHarness h;
    h.trigger("actShowEditorRuler");
    h.setText(QStringLiteral("a\tb"));
    TPellRichEditRuler* ruler = h.dialogs->EditorRuler();
    const RulerGeometry g = ruler->Geometry();
    const double y = ruler->height() / 2.0;

    // A click on the scale sets a stop of the chosen kind.
    ruler->SetNewTabAlignment(taRight);
    QTest::mouseClick(ruler, Qt::LeftButton, {}, QPointF(g.XOfPoints(72), y).toPoint());
    QList<RtfFormat::TabStop> stops = RtfFormat::TabStopsOf(h.editor->textCursor().blockFormat());
    QCOMPARE(stops.size(), 1);
    QVERIFY(qAbs(stops[0].Twips - 72 * 20) <= 20);
    QCOMPARE(stops[0].Type, QTextOption::RightTab);

    // Dragged along the ruler it moves; dragged off it, it is gone.
    const QPointF at(g.XOfPoints(stops[0].Twips / 20.0), y + 4);
    drag(ruler, at, at + QPointF(36 * g.PixelsPerPoint(), 0));
    stops = RtfFormat::TabStopsOf(h.editor->textCursor().blockFormat());
    QCOMPARE(stops.size(), 1);
    QVERIFY(qAbs(stops[0].Twips - 108 * 20) <= 20);
    const QPointF moved(g.XOfPoints(stops[0].Twips / 20.0), y + 4);
    drag(ruler, moved, moved + QPointF(0, 60));
    QVERIFY(RtfFormat::TabStopsOf(h.editor->textCursor().blockFormat()).isEmpty());
}

void tst_EditorRuler::followsCaretAndZoom() {
    EditorHarness h;
    h.trigger("actShowEditorRuler");
    h.setText(QStringLiteral("one\ntwo"));
    QTextCursor second(h.editor->document()->findBlockByNumber(1));
    TextFormatting::SetIndents(second, 0, 72, 0);
    TPellRichEditRuler* ruler = h.dialogs->EditorRuler();
    h.select(1, 1);
    QCOMPARE(ruler->Paragraph().Left, 0);
    h.select(5, 5);
    QCOMPARE(ruler->Paragraph().Left, 72);

    // At 200 % an inch on the ruler is twice as wide, and the marker stands over the text.
    const double at100 = ruler->Geometry().LeftIndentX(ruler->Paragraph());
    h.format->UpdateEditorZoom(200);
    const double at200 = ruler->Geometry().LeftIndentX(ruler->Paragraph());
    const double origin = ruler->Geometry().XOfPoints(0);
    QVERIFY(qAbs((at200 - origin) - 2 * (at100 - origin)) < 1);
    QTextCursor lineStart(h.editor->document()->findBlockByNumber(1));
    h.editor->setTextCursor(lineStart);
    const int textX = ruler
                          ->mapFrom(&h.window, h.editor->viewport()->mapTo(
                                                   &h.window, h.editor->CaretRect().topLeft()))
                          .x();
    QVERIFY2(qAbs(textX - at200) <= 2, qPrintable(QStringLiteral("%1 %2").arg(textX).arg(at200)));
}

QTEST_MAIN(tst_EditorRuler)
#include "tst_EditorRuler.moc"
