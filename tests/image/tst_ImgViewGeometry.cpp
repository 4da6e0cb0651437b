// Where the page stands in the view: ranges with over-size margins, clamping, zooming
// about a point and the placement of left and right pages.
#include <QTest>

#include "ImgViewGeometry.h"

// Checks the scroll and zoom arithmetic of TImgViewGeometry, and of TRangeBarModel on its own,
// against values worked out by hand. Apart from the bar's own case, each test starts from make(),
// then scrolls or zooms and reads positions, ranges and offsets back. A position runs from 0 to
// the range less the viewport's size, and the page's offset is the margin less that position, so
// scrolling on moves the page left or up.
class tst_ImgViewGeometry : public QObject {
    Q_OBJECT
private slots:
    void smallPageSitsTopLeftAndCannotScroll();
    void overSizeMarginsCountInPagePixels();
    void zoomLimits_data();
    void zoomLimits();
    void zoomKeepsPointUnderMouse();
    void rightPageCentringClamps();
    void centredBarKeepsRelativeCentre();
    void visibleTargetFollowsScroll();
};

namespace {
// Centring is off and the zoom is 100, so the page starts at position 0 both ways; the numbers
// expected below count from there.
TImgViewGeometry make(QSize page, QSize viewport) {
    TImgViewGeometry g;
    g.SetCentered(false);
    g.SetViewportSize(viewport);
    g.SetBitmapSize(page);
    g.BitmapResized();
    return g;
}
}  // namespace

void tst_ImgViewGeometry::smallPageSitsTopLeftAndCannotScroll() {
    TImgViewGeometry g = make({200, 100}, {800, 600});
    g.Scroll(50, 50);
    QCOMPARE(g.HScroll().Position(), 0.0);
    QCOMPARE(g.VScroll().Position(), 0.0);
    QCOMPARE(g.Offset(), QPointF(0, 0));
}

void tst_ImgViewGeometry::overSizeMarginsCountInPagePixels() {
    TImgViewGeometry g = make({2000, 3000}, {800, 600});
    g.SetHorOverSize(400);
    QCOMPARE(g.HScroll().Range(), 2000 + 800);
    g.ScrollTo(0, 0);
    QCOMPARE(g.Offset().x(), 400.0);  // 400 empty pixels left of the page
    // The right edge of the page can reach the viewport's middle.
    g.ScrollTo(1e9, 0);
    // ScrollTo clamps 1e9 to 2800 - 800 = 2000, so the offset is 400 - 2000 = -1600 and the right
    // edge lies at 400.
    QCOMPARE(g.Offset().x() + 2000, 400.0);
    QCOMPARE(g.SetZoom(50), TImgViewGeometry::ZoomResult::Changed);
    QCOMPARE(g.MarginH(), 200);
    QCOMPARE(g.HScroll().Range(), 1000 + 400);
}

void tst_ImgViewGeometry::zoomLimits_data() {
    QTest::addColumn<int>("from");
    QTest::addColumn<int>("to");
    QTest::addColumn<int>("result");
    QTest::addColumn<int>("zoomAfter");
    QTest::newRow("up to 1000") << 990 << 1000 << int(TImgViewGeometry::ZoomResult::Changed)
                                << 1000;
    // The limits 20 and 1000 are themselves allowed. A value beyond them is refused, not clamped
    // to the limit, so the old zoom stays.
    QTest::newRow("1001 refused") << 990 << 1001 << int(TImgViewGeometry::ZoomResult::OutOfRange)
                                  << 990;
    QTest::newRow("19 refused") << 100 << 19 << int(TImgViewGeometry::ZoomResult::OutOfRange)
                                << 100;
    QTest::newRow("20 accepted") << 100 << 20 << int(TImgViewGeometry::ZoomResult::Changed) << 20;
    QTest::newRow("same") << 100 << 100 << int(TImgViewGeometry::ZoomResult::Unchanged) << 100;
}

void tst_ImgViewGeometry::zoomLimits() {
    QFETCH(int, from);
    QFETCH(int, to);
    QFETCH(int, result);
    QFETCH(int, zoomAfter);
    TImgViewGeometry g = make({1000, 1000}, {400, 300});
    g.SetZoomField(from);
    QCOMPARE(int(g.ZoomToPoint(to, {10, 10})), result);
    QCOMPARE(g.Zoom(), zoomAfter);
    QCOMPARE(g.Scale(), zoomAfter / 100.0);
}

void tst_ImgViewGeometry::zoomKeepsPointUnderMouse() {
    TImgViewGeometry g = make({4000, 6000}, {800, 600});
    g.ScrollTo(1000, 2000);
    const QPoint mouse(300, 200);
    // The mouse is over page point (1300, 2200). Zoom 250 needs position 1300 * 2.5 - 300 = 2950
    // and zoom 40 needs 220; both are within range, so no clamping shifts the point.
    const QPointF before = g.ViewportToBitmap(mouse);
    QCOMPARE(g.ZoomToPoint(250, mouse), TImgViewGeometry::ZoomResult::Changed);
    const QPointF after = g.ViewportToBitmap(mouse);
    QVERIFY(qAbs(after.x() - before.x()) < 0.01);
    QVERIFY(qAbs(after.y() - before.y()) < 0.01);
    QCOMPARE(g.ZoomToPoint(40, mouse), TImgViewGeometry::ZoomResult::Changed);
    QVERIFY(qAbs(g.ViewportToBitmap(mouse).x() - before.x()) < 0.01);
}

void tst_ImgViewGeometry::rightPageCentringClamps() {
    TImgViewGeometry g = make({2000, 1000}, {800, 600});
    g.SetZoom(50);
    g.CenterHorizontalRightPage();  // 1500 * 0.5 - 400 = 350, but range 1000 - window 800
    QCOMPARE(g.HScroll().Position(), 200.0);
    TImgViewGeometry narrow = make({2000, 1000}, {800, 600});
    narrow.CenterHorizontalLeftPage();  // 500 - 400 = 100
    QCOMPARE(narrow.HScroll().Position(), 100.0);
    narrow.SetZoom(20);
    // The page is now 400 wide, so its centre asks for 200 - 400 = -200.
    narrow.CenterHorizontal();  // below 0: clamped
    QCOMPARE(narrow.HScroll().Position(), 0.0);
}

void tst_ImgViewGeometry::centredBarKeepsRelativeCentre() {
    TRangeBarModel bar;
    bar.SetCentered(true);
    bar.SetRangeWindow(1000, 200);
    bar.SetPosition(400);  // centre at 500 of 1000
    // The centre keeps its share of the range, not the position: half of 2000, less half the
    // window, is 900.
    bar.SetRangeWindow(2000, 200);
    QCOMPARE(bar.Position(), 900.0);  // centre at 1000 of 2000
    bar.SetPosition(5000);
    QCOMPARE(bar.Position(), 1800.0);
    bar.SetPosition(-3);
    QCOMPARE(bar.Position(), 0.0);
}

void tst_ImgViewGeometry::visibleTargetFollowsScroll() {
    TImgViewGeometry g = make({3000, 4000}, {800, 600});
    g.SetVertOverSize(10);
    g.Scroll(100, 125);
    QCOMPARE(g.VisibleTarget(), QRect(100, 115, 800, 600));
    // VertImagePos counts from the top of the margin, VisibleTarget from the top of the page: 125
    // - 10 = 115.
    QCOMPARE(g.VertImagePos(), 125);
}

QTEST_GUILESS_MAIN(tst_ImgViewGeometry)
#include "tst_ImgViewGeometry.moc"
