// The highlighter band's limits: 20-pixel minimum, clamps at the top and the bottom of the
// viewport, out-of-range values, and moving down with the text.
#include <QTest>

#include "HighlighterBand.h"

using Drag = THighlighterBand::Drag;

// Each test drives a band in a viewport 600 wide and 400 high, except the last one, whose limits
// do not depend on a viewport. Setters and drags treat bad values differently: a setter falls back
// to a fixed value, a drag stops at the nearest limit.
class tst_HighlighterBand : public QObject {
    Q_OBJECT
private slots:
    void setterFallbacks();
    void drags_data();
    void drags();
    void followsTextToTheBottom();
    void hidingKeepsPlace();
    void zoomAndBrightnessLimits();
};

namespace {
// The viewport comes first because height and offset are checked against it.
THighlighterBand band(int offset, int height) {
    THighlighterBand b;
    b.SetViewport(600, 400);
    b.SetRulerHeight(height);
    b.SetRulerOffset(offset);
    b.SetVisible(true);
    return b;
}
}  // namespace

void tst_HighlighterBand::setterFallbacks() {
    THighlighterBand b = band(0, 50);
    // 500 exceeds the viewport's 400 and falls back to the minimum of 20; it is not cut to 400.
    b.SetRulerHeight(500);
    QCOMPARE(b.RulerHeight(), 20);
    // Valid offsets run from 0 to 399, so 400 is the first one refused and gives 0.
    b.SetRulerOffset(400);
    QCOMPARE(b.RulerOffset(), 0);
    b.SetRulerOffset(-1);
    QCOMPARE(b.RulerOffset(), 0);
    b.SetRulerOffset(399);
    QCOMPARE(b.RulerOffset(), 399);
    QCOMPARE(b.Rect().width(), 600.0);
}

void tst_HighlighterBand::drags_data() {
    QTest::addColumn<int>("drag");
    QTest::addColumn<QRectF>("proposed");
    QTest::addColumn<QRectF>("expected");
    // The band starts at top 100, height 60, across 600 pixels.
    QTest::newRow("move above") << int(Drag::Move) << QRectF(0, -30, 600, 60)
                                << QRectF(0, 0, 600, 60);
    // The height is kept, so the lowest top is 400 - 60 = 340.
    QTest::newRow("move below") << int(Drag::Move) << QRectF(0, 380, 600, 60)
                                << QRectF(0, 340, 600, 60);
    QTest::newRow("sideways ignored")
        << int(Drag::Move) << QRectF(50, 120, 300, 60) << QRectF(0, 120, 600, 60);
    // Dragging the top edge holds the bottom at 160, so the minimum height puts the top at 160 -
    // 20 = 140.
    QTest::newRow("top to 10 high")
        << int(Drag::Top) << QRectF(0, 150, 600, 10) << QRectF(0, 140, 600, 20);
    QTest::newRow("bottom to 10 high")
        << int(Drag::Bottom) << QRectF(0, 100, 600, 10) << QRectF(0, 100, 600, 20);
    // The top stays at 100, which leaves 400 - 100 = 300.
    QTest::newRow("bottom beyond viewport")
        << int(Drag::Bottom) << QRectF(0, 100, 600, 500) << QRectF(0, 100, 600, 300);
}

void tst_HighlighterBand::drags() {
    QFETCH(int, drag);
    QFETCH(QRectF, proposed);
    QFETCH(QRectF, expected);
    THighlighterBand b = band(100, 60);
    b.Propose(proposed, Drag(drag));
    QCOMPARE(b.Rect(), expected);
    QCOMPARE(b.RulerOffset(), int(expected.top()));
    QCOMPARE(b.RulerHeight(), int(expected.height()));
}

void tst_HighlighterBand::followsTextToTheBottom() {
    THighlighterBand b = band(100, 50);
    for (int i = 0; i < 3; ++i)
        b.ScrollToY(25);
    QCOMPARE(b.RulerOffset(), 175);
    // Twenty more steps would pass the end; the offset stops at 350, where 350 + 50 meets the
    // bottom without shrinking the band.
    for (int i = 0; i < 20; ++i)
        b.ScrollToY(25);
    QCOMPARE(b.Rect().bottom(), 400.0);
    QCOMPARE(b.RulerHeight(), 50);
    // From 350 this lands on 10, whereas ScrollToY adds its argument to the offset.
    b.ScrollY(10);
    QCOMPARE(b.RulerOffset(), 10);
}

void tst_HighlighterBand::hidingKeepsPlace() {
    THighlighterBand b = band(120, 40);
    b.SetVisible(false);
    // While hidden, both getters report -1, but the stored place survives for the next showing.
    QCOMPARE(b.RulerOffset(), -1);
    QCOMPARE(b.RulerHeight(), -1);
    b.SetVisible(true);
    QCOMPARE(b.RulerOffset(), 120);
    QCOMPARE(b.RulerHeight(), 40);
}

void tst_HighlighterBand::zoomAndBrightnessLimits() {
    THighlighterBand b;
    QVERIFY(b.SetZoom(500));
    QVERIFY(!b.SetZoom(510));
    QVERIFY(!b.SetZoom(19));
    // A refused value returns false and leaves the last accepted zoom in force.
    QCOMPARE(b.Zoom(), 500);
    QVERIFY(!b.SetBrightness(160));
    QVERIFY(b.SetBrightness(50));
    QCOMPARE(b.Brightness(), 50);
}

QTEST_GUILESS_MAIN(tst_HighlighterBand)
#include "tst_HighlighterBand.moc"
