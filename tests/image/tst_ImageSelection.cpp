// The selection's geometry without a view: drawing it by a drag, handling it by its rubber
// band, the whole pixels it covers, and turning it with the page.
#include "ImageSelection.h"
#include "NoiseImage.h"

#include <QtTest>

// Drives a selection through its life without any view: Start and ResizeTo draw it, Handle takes
// over once it is changed by its rubber band, and Rotate carries it along when the page turns. The
// page size is passed in with each of these changes that needs clipping, as the selection is
// tested apart from any image. Copy and PixelRect then turn the fractional rectangle into whole
// pixels.
class tst_ImageSelection : public QObject {
    Q_OBJECT
private slots:
    void drag_data();
    void drag();
    void rubberBandIsRoundedAndClipped_data();
    void rubberBandIsRoundedAndClipped();
    void pixelsAreRoundedInward();
    void turnsWithThePage_data();
    void turnsWithThePage();
    void nothingToCopyWithoutSelection();
};

void tst_ImageSelection::drag_data() {
    QTest::addColumn<QList<QPointF>>("points");  // the press, then each move
    QTest::addColumn<QRectF>("selected");
    QTest::newRow("up and left, then further")
        << QList<QPointF>{{100, 100}, {50, 50}, {40, 40}} << QRectF(40, 40, 60, 60);
    // The page is 200 by 150, so the far corner stops there: 200 - 150 = 50 wide and 150 - 120 =
    // 30 high.
    QTest::newRow("from inside to beyond the bottom right edge")
        << QList<QPointF>{{150, 120}, {900, 700}} << QRectF(150, 120, 50, 30);
    QTest::newRow("to beyond the top left")
        << QList<QPointF>{{20, 30}, {-15, -40}} << QRectF(0, 0, 20, 30);
    // Each move spans anew from the press at (60, 60); the corner at (80, 40) leaves no trace.
    QTest::newRow("back over the start point")
        << QList<QPointF>{{60, 60}, {80, 40}, {30, 90}} << QRectF(30, 60, 30, 30);
}

void tst_ImageSelection::drag() {
    QFETCH(QList<QPointF>, points);
    QFETCH(QRectF, selected);
    const QSize page(200, 150);
    TImageSelection s;
    // takeFirst removes the press, so the loop below sees only the moves.
    s.Start(points.takeFirst());
    QVERIFY(s.Enabled());
    // A press alone starts the drag but has no extent yet.
    QVERIFY(!s.Active());
    for (const QPointF& p : points)
        QVERIFY(s.ResizeTo(p, page));
    QVERIFY(s.Active());
    QCOMPARE(s.Rect(), selected);
}

void tst_ImageSelection::rubberBandIsRoundedAndClipped_data() {
    QTest::addColumn<QRectF>("proposed");
    QTest::addColumn<QRectF>("selected");
    // Edges are rounded, not the size: the right edge 40.6 becomes 41 and 41 - 10 = 31; the bottom
    // 30.4 becomes 30 and 30 - 21 = 9.
    QTest::newRow("inside, rounded") << QRectF(10.4, 20.6, 30.2, 9.8) << QRectF(10, 21, 31, 9);
    // The part outside is cut off; the rectangle is not pushed back to keep its width.
    QTest::newRow("moved past the right edge")
        << QRectF(180, 10, 40, 20) << QRectF(180, 10, 20, 20);
    QTest::newRow("sized beyond every edge") << QRectF(-5, -5, 300, 300) << QRectF(0, 0, 200, 150);
}

void tst_ImageSelection::rubberBandIsRoundedAndClipped() {
    QFETCH(QRectF, proposed);
    QFETCH(QRectF, selected);
    TImageSelection s;
    s.Start({5, 5});
    s.ResizeTo({50, 50}, {200, 150});
    s.Handle(proposed, {200, 150});
    QCOMPARE(s.Rect(), selected);
    // Handled by its rubber band, the selection no longer follows moves from the start.
    QVERIFY(!s.Enabled());
    QVERIFY(!s.ResizeTo({190, 140}, {200, 150}));
    QCOMPARE(s.Rect(), selected);
}

void tst_ImageSelection::pixelsAreRoundedInward() {
    TImageSelection s;
    s.Select(QRectF(QPointF(10.2, 20.0), QPointF(30.0, 40.7)), {200, 150});
    // Only pixels covered completely count: 10.2 goes up to 11, 40.7 down to 40. QRect's corner
    // points are inclusive, so the last pixel is (29, 39) and the size 19 by 20.
    QCOMPARE(s.PixelRect(), QRect(QPoint(11, 20), QPoint(29, 39)));
    const QImage page = noise(200, 150, 3);
    QCOMPARE(s.Copy(page), page.copy(11, 20, 19, 20));
}

void tst_ImageSelection::turnsWithThePage_data() {
    QTest::addColumn<int>("from");
    QTest::addColumn<int>("to");
    QTest::newRow("quarter turn") << 0 << 1;
    QTest::newRow("half turn") << 0 << 2;
    QTest::newRow("back a quarter") << 1 << 0;
    QTest::newRow("three quarters to none") << 3 << 0;
}

// The pixels selected after the turn are the turned pixels selected before it.
void tst_ImageSelection::turnsWithThePage() {
    QFETCH(int, from);
    QFETCH(int, to);
    // Random pixels on a page that is not square make a shifted selection or swapped sides show
    // up.
    const QImage page = noise(120, 80, 9);
    const auto turned = [](const QImage& image, int quarters) {
        // Brings negative differences into 0 to 3: from 3 to 0 gives -3, which becomes 1, a turn
        // of 90 degrees.
        return image.transformed(QTransform().rotate(90.0 * ((quarters % 4 + 4) % 4)));
    };
    const QImage before = turned(page, from);
    const QImage after = turned(page, to);
    TImageSelection s;
    s.Select(QRectF(7, 11, 30, 21), before.size());
    const QImage selected = s.Copy(before);
    // Rotate needs the size of the page before the turn, as the rectangle is still in those
    // coordinates.
    s.Rotate(TPellRotation(from), TPellRotation(to), before.size());
    QCOMPARE(s.Copy(after), turned(selected, to - from));
}

void tst_ImageSelection::nothingToCopyWithoutSelection() {
    TImageSelection s;
    QVERIFY(s.Copy(noise(10, 10, 1)).isNull());
    s.Start({3, 3});
    // From 3 to 3.4, both edges round to 3, which leaves no whole pixel and gives a null image.
    s.ResizeTo({3.4, 8}, {10, 10});  // less than a pixel wide
    QVERIFY(s.Copy(noise(10, 10, 1)).isNull());
}

QTEST_GUILESS_MAIN(tst_ImageSelection)
#include "tst_ImageSelection.moc"
