// The line-tracking step: where the image moves on Enter and on a step back, how the band's
// height follows the line, the fixed step where the map has no line, and the re-anchoring to
// the nearest line wherever the user has left the image and the band.
#include <QTest>

#include "LineTracking.h"

using namespace LineTracking;

namespace {

// One column of level lines, 30 pixels high, from x 100 to 900 (shifted by `dx`).
TLineMap column(const QList<double>& middles, int dx = 0, TLineMap map = {}) {
    TLineColumn c{100 + dx, 900 + dx, {}, 0, {}};
    for (double m : middles) {
        TTextLine l;
        l.left = 100 + dx;
        l.right = 900 + dx;
        l.top = m - 15;
        l.middle = m;
        l.baseline = m + 8;
        l.bottom = m + 15;
        l.column = int(map.columns.size());
        c.lines.push_back(int(map.lines.size()));
        map.lines.push_back(l);
    }
    QList<double> gaps;
    for (int i = 1; i < middles.size(); ++i)
        gaps.append(middles[i] - middles[i - 1]);
    std::sort(gaps.begin(), gaps.end());
    c.pitch = gaps.isEmpty() ? 45 : gaps[gaps.size() / 2];
    map.columns.push_back(c);
    return map;
}

// The view with the page pixel row `y` under the band's centre (band 200..240, scale 1).
TView viewWithBandOn(double y, int viewportHeight = 600, double scale = 1.0, double x = 500) {
    return {QPointF(500 - x * scale, 220 - y * scale), scale, 1000, viewportHeight};
}

const TBand kBand{200, 40};

TLimits limits() {
    TLimits l;
    l.fixedStep = 25;
    l.followHeight = false;
    return l;
}

}  // namespace

class tst_LineTracking : public QObject {
    Q_OBJECT
private slots:
    void step_data();
    void step();
    void lineEndsUnderTheBand();
    void bandHeightFollowsTheLine();
    void columnInView();
    void anchor_data();
    void anchor();
    void bandShortfall();
};

void tst_LineTracking::step_data() {
    QTest::addColumn<QList<double>>("middles");
    QTest::addColumn<double>("bandOn");
    QTest::addColumn<int>("viewportHeight");
    QTest::addColumn<int>("direction");
    QTest::addColumn<int>("line");
    QTest::addColumn<int>("scroll");
    QTest::addColumn<bool>("drawingInGap");  // unread ink from row 300 to 500
    const QList<double> uneven{100, 150, 230, 280};
    QTest::newRow("on a line: to the next") << uneven << 150.0 << 600 << 1 << 2 << 80 << false;
    QTest::newRow("between lines: from the nearer")
        << uneven << 172.0 << 600 << 1 << 2 << 58 << false;
    QTest::newRow("back from a line") << uneven << 230.0 << 600 << -1 << 1 << -80 << false;
    QTest::newRow("back from the first line: fixed step")
        << uneven << 100.0 << 600 << -1 << -1 << -25 << false;
    QTest::newRow("after the last line: fixed step")
        << uneven << 280.0 << 600 << 1 << -1 << 25 << false;
    QTest::newRow("past the last line: fixed step")
        << uneven << 400.0 << 600 << 1 << -1 << 25 << false;
    const QList<double> gap{100, 150, 200, 600, 650};
    QTest::newRow("over a drawing: fixed step") << gap << 400.0 << 600 << 1 << -1 << 25 << false;
    QTest::newRow("off a line, the next within the step")
        << gap << 570.0 << 600 << 1 << 3 << 30 << false;
    QTest::newRow("a drawing in a wide gap beyond the view: fixed step")
        << gap << 200.0 << 600 << 1 << -1 << 25 << true;
    QTest::newRow("blank paper in a wide gap beyond the view: to the line beyond")
        << gap << 200.0 << 600 << 1 << 3 << 400 << false;
    QTest::newRow("a wide gap in view: to the line beyond")
        << gap << 200.0 << 800 << 1 << 3 << 400 << false;
}

void tst_LineTracking::step() {
    QFETCH(QList<double>, middles);
    QFETCH(double, bandOn);
    QFETCH(int, viewportHeight);
    QFETCH(int, direction);
    QFETCH(int, line);
    QFETCH(int, scroll);
    QFETCH(bool, drawingInGap);
    TLineMap map = column(middles);
    if (drawingInGap)
        map.columns.front().unreadInk = {{300, 500}};
    const TStep s = Step(map, viewWithBandOn(bandOn, viewportHeight), kBand, limits(), direction);
    QCOMPARE(s.line, line);
    QCOMPARE(s.scroll, scroll);
    QCOMPARE(s.band.top, kBand.top);
    QCOMPARE(s.band.height, kBand.height);
}

void tst_LineTracking::lineEndsUnderTheBand() {
    // At any zoom and for a tilted line, the step puts the line's middle, where the band's
    // centre meets it, at the band's centre.
    TLineMap map = column({100, 160, 230});
    for (TTextLine& l : map.lines)
        l.slope = 0.04;
    for (double scale : {0.5, 1.0, 2.5}) {
        const TView view = viewWithBandOn(160, 600, scale, 700);
        const TStep s = Step(map, view, kBand, limits(), 1);
        QCOMPARE(s.line, 2);
        TView after = view;
        after.pageOrigin.ry() -= s.scroll;
        const QPointF p = BandPoint(after, s.band);
        QVERIFY(std::abs(p.y() - map.lines[2].MiddleAt(p.x())) <= 0.5 / scale + 1e-9);
    }
}

void tst_LineTracking::bandHeightFollowsTheLine() {
    const TLineMap map = column({100, 150, 200});
    TLimits l = limits();
    l.followHeight = true;
    l.bandMargin = 0.15;
    // 30 pixels of ink at 200 % with 15 % room above and below: 78, about the same centre.
    TStep s = Step(map, viewWithBandOn(100, 600, 2.0), kBand, l, 1);
    QCOMPARE(s.band.height, 78);
    QCOMPARE(s.band.top, 181);
    l.minBandHeight = 100;
    QCOMPARE(Step(map, viewWithBandOn(100, 600, 2.0), kBand, l, 1).band.height, 100);
    l.minBandHeight = 20;
    l.maxBandHeight = 50;
    QCOMPARE(Step(map, viewWithBandOn(100, 600, 2.0), kBand, l, 1).band.height, 50);
    // Never lower than the band may be, never beyond the viewport's top.
    l.maxBandHeight = 400;
    s = Step(map, viewWithBandOn(100, 600, 0.3), kBand, l, 1);
    QCOMPARE(s.band.height, 20);
    s = Step(map, TView{QPointF(-1500, 15 - 400), 4.0, 1000, 600}, TBand{0, 30}, l, 1);
    QCOMPARE(s.band.top, 0);
    QCOMPARE(s.band.height, 156);
    // The fixed step leaves the band as it is.
    s = Step(map, viewWithBandOn(200, 600, 2.0), kBand, l, 1);
    QVERIFY(!s.Tracked());
    QCOMPARE(s.band.height, kBand.height);
}

void tst_LineTracking::columnInView() {
    // A spread: the left page's lines at 100, 150, ...; the right page's (x 1100..1900) at
    // 120, 180, ... The band reads the page the viewport is centred on.
    const TLineMap spread = column({120, 180, 240}, 1000, column({100, 150, 200}));
    QCOMPARE(Step(spread, viewWithBandOn(150, 600, 1.0, 500), kBand, limits(), 1).scroll, 50);
    QCOMPARE(Step(spread, viewWithBandOn(180, 600, 1.0, 1500), kBand, limits(), 1).scroll, 60);
    // Far beside any column: the fixed step.
    QCOMPARE(Step(spread, viewWithBandOn(150, 600, 1.0, 4000), kBand, limits(), 1).line, -1);
    QCOMPARE(Step(TLineMap{}, viewWithBandOn(150), kBand, limits(), 1).scroll, 25);
}

void tst_LineTracking::anchor_data() {
    QTest::addColumn<double>("bandOn");
    QTest::addColumn<int>("line");
    // Lines at 100, 150, 230, 280: after the user scrolled, dragged or moved the band, the
    // line read is the nearest one within about half a pitch.
    QTest::newRow("on a line") << 150.0 << 1;
    QTest::newRow("a little above a line") << 135.0 << 1;
    QTest::newRow("nearer the lower line") << 205.0 << 2;
    QTest::newRow("above the first line, within reach") << 80.0 << 0;
    QTest::newRow("far above the page's text") << 20.0 << -1;
    QTest::newRow("below the last line, out of reach") << 330.0 << -1;
}

void tst_LineTracking::anchor() {
    QFETCH(double, bandOn);
    QFETCH(int, line);
    QCOMPARE(AnchorLine(column({100, 150, 230, 280}), viewWithBandOn(bandOn), kBand), line);
}

void tst_LineTracking::bandShortfall() {
    QCOMPARE(BandShortfall(100, 150, 50), 0);
    QCOMPARE(BandShortfall(100, 120, 50), 30);  // the page's end: the band goes on down
    QCOMPARE(BandShortfall(30, 0, -50), -20);   // the page's top: the band goes on up
    QCOMPARE(BandShortfall(0, 0, -50), -50);
}

QTEST_GUILESS_MAIN(tst_LineTracking)
#include "tst_LineTracking.moc"
