// The measuring harness's own rules: which known boxes are one row to a transcriber, the
// known lines of a printed page read from a PDF's text layer, and the replay's two figures
// (without corrections, and each Enter from the right line) with the comparison of a map
// against the known lines.
#include <QTest>

#include "GroundTruth.h"
#include "LineMap.h"
#include "TrackingReplay.h"

using Boxes = std::vector<TGroundTruthLine>;
Q_DECLARE_METATYPE(Boxes)

namespace {

// Ten level lines 20 pixels high every 50 pixels, x 100..900, on a 1000 x 800 page.
constexpr int kLines = 10;
TGroundTruthLine knownLine(int i) {
    return {100, 100.0 + 50 * i, 900, 120.0 + 50 * i, 0};
}

// The map a line finder would give for those lines, without the lines named in `missing`.
TLineMap mapOf(const std::vector<int>& missing) {
    TLineMap map;
    map.pageSize = QSize(1000, 800);
    TLineColumn column;
    column.left = 100;
    column.right = 900;
    column.pitch = 50;
    for (int i = 0; i < kLines; ++i) {
        if (std::find(missing.begin(), missing.end(), i) != missing.end())
            continue;
        TTextLine l;
        l.left = 100;
        l.right = 900;
        l.top = 100 + 50 * i;
        l.middle = l.top + 10;
        l.baseline = l.top + 16;
        l.bottom = l.top + 20;
        column.lines.push_back(int(map.lines.size()));
        map.lines.push_back(l);
    }
    map.columns.push_back(column);
    return map;
}

QByteArray pdfText(const QByteArray& lines) {
    return "<?xml version=\"1.0\"?>\n<html><body><doc>\n<page width=\"300\" height=\"400\">\n" +
           lines + "</page>\n<page width=\"300\" height=\"400\">\n" +
           "<line xMin=\"1\" yMin=\"1\" xMax=\"2\" "
           "yMax=\"2\"></line>\n</page>\n</doc></body></html>";
}

}  // namespace

class tst_LineHarness : public QObject {
    Q_OBJECT
private slots:
    void rowsOfAColumn_data();
    void rowsOfAColumn();
    void linesFromPdfText();
    void unreadablePdfTextIsRefused_data();
    void unreadablePdfTextIsRefused();
    void replayJudgesEachEnterAlsoFromTheRightLine();
};

void tst_LineHarness::rowsOfAColumn_data() {
    QTest::addColumn<Boxes>("boxes");
    QTest::addColumn<int>("rows");
    // Each column under a line across it (the text above a table), which makes it one.
    const TGroundTruthLine across{0, 40, 800, 60, 0};
    QTest::newRow("a table's cells side by side are one row")
        << Boxes{across, {0, 100, 200, 120, 0}, {300, 102, 500, 121, 0}, {600, 99, 800, 119, 0}}
        << 2;
    QTest::newRow("lines one under the other stay apart")
        << Boxes{across, {0, 100, 500, 120, 0}, {0, 125, 500, 145, 0}, {0, 150, 500, 170, 0}} << 4;
    // A cell as high as two rows overlaps both: it joins one of them, never both into one.
    QTest::newRow("a tall cell does not chain two rows")
        << Boxes{across, {0, 100, 200, 120, 0}, {0, 130, 200, 150, 0}, {300, 106, 500, 144, 0}}
        << 3;
    QTest::newRow("pieces touching by a sliver are two rows")
        << Boxes{across, {0, 100, 200, 120, 0}, {300, 115, 500, 135, 0}} << 3;
}

void tst_LineHarness::rowsOfAColumn() {
    QFETCH(Boxes, boxes);
    QFETCH(int, rows);
    const std::vector<TGroundTruthColumn> columns = TruthColumns(boxes);
    QCOMPARE(int(columns.size()), 1);
    QCOMPARE(int(columns.front().lines.size()), rows);
    for (size_t i = 1; i < columns.front().lines.size(); ++i)
        QVERIFY(columns.front().lines[i].y0 >= columns.front().lines[i - 1].y0);
}

void tst_LineHarness::linesFromPdfText() {
    // At 144 dpi a point is two pixels. A sentence, then a display formula: a sum sign
    // standing over its row, its limit in small type underneath, and the equation's number
    // in a box of its own at the right margin; then a last sentence. The second page is not
    // this page's.
    const QByteArray xhtml = pdfText(
        "<line xMin=\"20\" yMin=\"20\" xMax=\"280\" yMax=\"30\"><word>Text</word></line>\n"
        "<line xMin=\"60\" yMin=\"44\" xMax=\"72\" yMax=\"62\"><word>S</word></line>\n"
        "<line xMin=\"76\" yMin=\"48\" xMax=\"200\" yMax=\"58\"><word>f(x)</word></line>\n"
        "<line xMin=\"62\" yMin=\"63\" xMax=\"78\" yMax=\"69\"><word>i=1</word></line>\n"
        "<line xMin=\"260\" yMin=\"48\" xMax=\"280\" yMax=\"58\"><word>(1)</word></line>\n"
        "<line xMin=\"20\" yMin=\"80\" xMax=\"280\" yMax=\"90\"><word>More</word></line>\n");
    QString error;
    const auto lines = LinesFromPdfText(xhtml, 144, &error);
    QVERIFY2(lines, qPrintable(error));
    QCOMPARE(int(lines->size()), 3);
    const TGroundTruthLine& formula = (*lines)[1];
    QCOMPARE(formula.x0, 120.0);
    QCOMPARE(formula.y0, 88.0);
    QCOMPARE(formula.x1, 560.0);
    QCOMPARE(formula.y1, 138.0);
    QCOMPARE((*lines)[2].y0, 160.0);
}

void tst_LineHarness::unreadablePdfTextIsRefused_data() {
    QTest::addColumn<QByteArray>("xhtml");
    QTest::newRow("a box without a number")
        << pdfText("<line xMin=\"a\" yMin=\"1\" xMax=\"2\" yMax=\"3\"></line>\n");
    QTest::newRow("a box upside down")
        << pdfText("<line xMin=\"1\" yMin=\"9\" xMax=\"2\" yMax=\"3\"></line>\n");
    QTest::newRow("broken XML") << QByteArray("<html><page><line xMin=\"1\"");
    QTest::newRow("no page") << QByteArray("<html><body></body></html>");
}

void tst_LineHarness::unreadablePdfTextIsRefused() {
    QFETCH(QByteArray, xhtml);
    QString error;
    QVERIFY(!LinesFromPdfText(xhtml, 150, &error));
    QVERIFY(!error.isEmpty());
}

void tst_LineHarness::replayJudgesEachEnterAlsoFromTheRightLine() {
    Boxes truth;
    for (int i = 0; i < kLines; ++i)
        truth.push_back(knownLine(i));
    const QSize page(1000, 800);

    const TReplayResult perfect = ReplayTranscriber(page, truth, mapOf({}));
    QCOMPARE(perfect.enters, kLines - 1);
    QCOMPARE(perfect.trackedHits, kLines - 1);
    QCOMPARE(perfect.trackedStepHits, kLines - 1);
    // Even spacing: the fixed step set to the pitch is right too.
    QCOMPARE(perfect.fixedHits, kLines - 1);

    // The fifth line missed: without corrections every Enter from the fourth on lands one
    // line off; judged from the right line only the Enter onto the missed line fails (from
    // the missed line, the next line ahead is found again).
    const TReplayResult missed = ReplayTranscriber(page, truth, mapOf({4}));
    QCOMPARE(missed.trackedHits, 3);
    QCOMPARE(missed.trackedStepHits, kLines - 2);

    const TLineComparison c = CompareLines(truth, mapOf({4}));
    QCOMPARE(c.rows, kLines);
    QCOMPARE(c.found, kLines - 1);
    QCOMPARE(int(c.missed.size()), 1);
    QCOMPARE(c.missed.front().y0, knownLine(4).y0);
    QVERIFY(c.split.empty() && c.merged.empty() && c.spurious.empty());
}

QTEST_GUILESS_MAIN(tst_LineHarness)
#include "tst_LineHarness.moc"
