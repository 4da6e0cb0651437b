// The line map of small generated pages whose lines are known: every line found once and
// nothing else, under uneven spacing, tilt, touching handwriting, noise, stains and
// bleed-through; the two pages of a spread as two columns; nothing on a blank page or on a
// page that is one drawing.
#include <QSignalSpy>
#include <QTest>

#include "LineMap.h"
#include "LineMapper.h"
#include "TextPageGenerator.h"

// Generates pages together with the true places of their lines, runs FindTextLines on the image
// and compares the resulting map with that truth. Each test varies a few fields of smallPage() and
// has its own seed; matches() links a true line to the map by geometry, since the two lists need
// not share an order. The last test runs the same search through TLineMapper, which works in the
// background, announces each map with mapReady and keeps a limited number of them.
Q_DECLARE_METATYPE(TTextPageSpec)

namespace {

// A small page of handwriting-like scribbles (no font needed).
TTextPageSpec smallPage(quint32 seed) {
    TTextPageSpec s;
    s.pageSize = QSize(700, 900);
    s.textHeight = 30;
    s.lineSpacing = 1.5;
    s.noise = 4;
    s.seed = seed;
    return s;
}

// Where the known line `truth` is found in the map: the map lines whose middle lies inside it
// at its centre.
int matches(const TLineMap& map, const TGroundTruthLine& truth) {
    // Testing at the true line's centre lets a tilted line count, because MiddleAt gives the found
    // line's height at that x. The result is 0 for a missed line, 1 for a line found once and more
    // for a line found in several pieces. Lines of the other page of a spread do not reach x and
    // are not counted.
    const double x = (truth.x0 + truth.x1) / 2;
    int n = 0;
    for (const TTextLine& line : map.lines)
        if (line.left <= x && line.right >= x && truth.Contains(x, line.MiddleAt(x)))
            ++n;
    return n;
}

}  // namespace

class tst_LineMap : public QObject {
    Q_OBJECT
private slots:
    void findsEveryLineOnce_data();
    void findsEveryLineOnce();
    void spreadGivesTwoColumns();
    void tiltGivesTheSlope();
    void blankPageHasNoLines();
    void drawingHasNoLines();
    void drawingInTheTextIsUnreadInk();
    void mapBelongsToItsBitmap();
    void backgroundMapperKeepsTheLastPages();
};

void tst_LineMap::findsEveryLineOnce_data() {
    QTest::addColumn<TTextPageSpec>("spec");
    TTextPageSpec even = smallPage(1);
    QTest::newRow("even spacing") << even;
    TTextPageSpec uneven = smallPage(2);
    uneven.spacingJitter = 0.25;
    uneven.paragraphChance = 0.3;
    QTest::newRow("uneven spacing and paragraph gaps") << uneven;
    TTextPageSpec tilted = smallPage(3);
    tilted.tiltDegrees = -3;
    QTest::newRow("tilted 3 degrees") << tilted;
    TTextPageSpec touching = smallPage(4);
    touching.lineSpacing = 1.0;
    touching.baselineWobble = 0.06;
    QTest::newRow("handwriting whose lines touch") << touching;
    TTextPageSpec dirty = smallPage(5);
    dirty.noise = 10;
    dirty.stains = 3;
    dirty.bleedThrough = 0.3;
    QTest::newRow("noise, stains and bleed-through") << dirty;
    // The truth is in pixels of the full image, so this row also checks that lines found on the
    // reduced image are scaled back.
    TTextPageSpec big = smallPage(6);
    big.pageSize = QSize(2100, 2800);
    big.textHeight = 80;
    big.spacingJitter = 0.15;
    QTest::newRow("large page, reduced before the search") << big;
}

void tst_LineMap::findsEveryLineOnce() {
    QFETCH(TTextPageSpec, spec);
    const TGeneratedPage page = GenerateTextPage(spec);
    const TLineMap map = FindTextLines(page.image);
    // Keeps the loop below from passing on a page with hardly any lines.
    QVERIFY(page.lines.size() >= 8);
    for (size_t i = 0; i < page.lines.size(); ++i)
        QVERIFY2(matches(map, page.lines[i]) == 1, qPrintable(QStringLiteral("line %1").arg(i)));
    // The loop shows that each true line is found; equal counts add that the map holds no further
    // lines, such as stains or bleed-through taken for text.
    QCOMPARE(map.lines.size(), page.lines.size());
    QCOMPARE(map.columns.size(), size_t(1));
}

void tst_LineMap::spreadGivesTwoColumns() {
    TTextPageSpec spec = smallPage(7);
    spec.spread = true;
    spec.spacingJitter = 0.2;
    const TGeneratedPage page = GenerateTextPage(spec);
    const TLineMap map = FindTextLines(page.image);
    QCOMPARE(map.columns.size(), size_t(2));
    // pageSize is the size of one page of the spread, so x = 700 parts the two: a line centred at
    // 1050 belongs to column 1.
    for (const TTextLine& line : map.lines)
        QCOMPARE(line.column, line.CentreX() > spec.pageSize.width() ? 1 : 0);
    QCOMPARE(map.lines.size(), page.lines.size());
    for (const TGroundTruthLine& truth : page.lines)
        QCOMPARE(matches(map, truth), 1);
    // Each column top to bottom.
    for (const TLineColumn& column : map.columns)
        for (size_t k = 1; k < column.lines.size(); ++k)
            QVERIFY(map.lines[size_t(column.lines[k])].middle >
                    map.lines[size_t(column.lines[k - 1])].middle);
}

void tst_LineMap::tiltGivesTheSlope() {
    TTextPageSpec spec = smallPage(8);
    spec.tiltDegrees = 2.5;
    const TGeneratedPage page = GenerateTextPage(spec);
    const TLineMap map = FindTextLines(page.image);
    QVERIFY(!map.Empty());
    // tan(2.5°) is about 0.044, a drop of 13 pixels over a width of 300. Shorter lines are left
    // out, as the same slope moves them by fewer pixels.
    const double expected = std::tan(2.5 * M_PI / 180);
    for (const TTextLine& line : map.lines)
        if (line.right - line.left > 300)
            QVERIFY2(std::abs(line.slope - expected) < 0.015,
                     qPrintable(QString::number(line.slope)));
}

void tst_LineMap::blankPageHasNoLines() {
    TTextPageSpec spec = smallPage(9);
    spec.maxLines = -1;
    spec.noise = 10;
    spec.stains = 3;
    // No text is drawn, but noise and stains remain, and neither may be taken for a line.
    const TLineMap map = FindTextLines(GenerateTextPage(spec).image);
    QVERIFY2(map.Empty(), qPrintable(QString::number(map.lines.size())));
    // A null image is valid input and gives an empty map.
    QVERIFY(FindTextLines(QImage()).Empty());
}

void tst_LineMap::drawingHasNoLines() {
    TTextPageSpec spec = smallPage(10);
    spec.illustrationOnly = true;
    const TGeneratedPage page = GenerateTextPage(spec);
    QVERIFY(page.lines.empty());
    const TLineMap map = FindTextLines(page.image);
    // One stray line is tolerated here; a drawing must not break up into several.
    QVERIFY2(map.lines.size() <= 1, qPrintable(QString::number(map.lines.size())));
}

void tst_LineMap::drawingInTheTextIsUnreadInk() {
    TTextPageSpec spec = smallPage(12);
    spec.pageSize = QSize(900, 1400);
    spec.illustration = 0.3;
    const TGeneratedPage page = GenerateTextPage(spec);
    // The drawing stands in the widest gap between two known lines.
    size_t below = 1;
    for (size_t i = 1; i < page.lines.size(); ++i)
        if (page.lines[i].y0 - page.lines[i - 1].y1 >
            page.lines[below].y0 - page.lines[below - 1].y1)
            below = i;
    // Keeps the two text gaps tested at the end apart from the drawing's gap. With below = 1 the
    // pair 0 and 1 would enclose the drawing itself, and with below as the last index there would
    // be no line below + 1.
    QVERIFY(below > 1 && below + 1 < page.lines.size());
    const TLineMap map = FindTextLines(page.image);
    QCOMPARE(int(map.columns.size()), 1);
    const TLineColumn& column = map.columns.front();
    auto middle = [](const TGroundTruthLine& l) { return (l.y0 + l.y1) / 2; };
    QVERIFY(!column.BlankBetween(middle(page.lines[below - 1]), middle(page.lines[below])));
    // Between lines of text lies blank paper only.
    QVERIFY(column.BlankBetween(middle(page.lines[0]), middle(page.lines[1])));
    QVERIFY(column.BlankBetween(middle(page.lines[below]), middle(page.lines[below + 1])));
}

void tst_LineMap::mapBelongsToItsBitmap() {
    const TGeneratedPage page = GenerateTextPage(smallPage(11));
    const TLineMap map = FindTextLines(page.image);
    QVERIFY(map.Fits(page.image));
    QImage changed = page.image;
    // Writing a pixel detaches the copy, so page.image keeps its own pixels and still fits the
    // map.
    changed.setPixel(0, 0, 0);
    QVERIFY(!map.Fits(changed));
    // A grey page gives the same lines as its colour twin.
    const TLineMap grey = FindTextLines(page.image.convertToFormat(QImage::Format_Grayscale8));
    QCOMPARE(grey.lines.size(), map.lines.size());
}

void tst_LineMap::backgroundMapperKeepsTheLastPages() {
    TLineMapper mapper;
    QSignalSpy ready(&mapper, &TLineMapper::mapReady);
    std::vector<QImage> pages;
    // One page more than the mapper keeps, so that the last request pushes out exactly one map.
    for (quint32 seed = 20; seed < 20 + TLineMapper::kKept + 1; ++seed)
        pages.push_back(GenerateTextPage(smallPage(seed)).image);
    mapper.Request(pages[0]);
    QVERIFY(!mapper.Map(pages[0]));  // not on the caller's thread
    QVERIFY(ready.wait(10000));
    // The signal names its page by cacheKey. Taking the entry out empties the spy, so the count
    // further down covers the later pages only.
    QCOMPARE(ready.takeFirst().at(0).toLongLong(), pages[0].cacheKey());
    QVERIFY(mapper.Map(pages[0]) && !mapper.Map(pages[0])->Empty());
    mapper.Request(pages[0]);  // known: no work
    for (size_t i = 1; i < pages.size(); ++i)
        mapper.Request(pages[i]);
    // The repeated request for pages[0] adds no signal, which leaves one for each of the other
    // pages.
    QTRY_COMPARE_WITH_TIMEOUT(ready.size(), int(pages.size()) - 1, 20000);
    // The oldest page gave way to the newer ones.
    QVERIFY(!mapper.Map(pages[0]));
    for (size_t i = 1; i < pages.size(); ++i)
        QVERIFY(mapper.Map(pages[i]));
}

QTEST_MAIN(tst_LineMap)
#include "tst_LineMap.moc"
