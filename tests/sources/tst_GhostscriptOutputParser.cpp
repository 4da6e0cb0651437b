// The interpreter's progress messages are read the same however its output is cut into
// chunks.
#include "GhostscriptOutputParser.h"

#include <QTest>

// Feeds one fixed transcript to the parser in pieces of different sizes and expects the same
// callbacks each time. The callbacks must be set before the first Feed, and Flush has to follow
// the last one.
class tst_GhostscriptOutputParser : public QObject {
    Q_OBJECT

private slots:
    void progressFromAnyChunking_data();
    void progressFromAnyChunking();
};

void tst_GhostscriptOutputParser::progressFromAnyChunking_data() {
    QTest::addColumn<int>("chunkSize");  // 0: one chunk per line
    QTest::newRow("line by line") << 0;
    QTest::newRow("byte by byte") << 1;
    QTest::newRow("seven bytes") << 7;
    // Larger than the transcript, so the loop runs once.
    QTest::newRow("all at once") << 100000;
}

void tst_GhostscriptOutputParser::progressFromAnyChunking() {
    QFETCH(int, chunkSize);
    const QList<QByteArray> lines{
        "GPL Ghostscript 10.0.0 (2022-09-21)\n",
        "Processing pages 1 through 12.\n",
        "Page 1\n",
        "Loading font Helvetica (or substitute) from /usr/share/fonts\n",
        "Page 2\n",
        "Page 3\r\n",
        "Pages are fine\n",  // neither message
        "Page 10x\n",        // not a number
        "Page 12",           // last line without a break, read by Flush
    };
    GhostscriptOutputParser parser;
    QList<QPair<int, int>> ranges;
    QList<int> pages;
    parser.OnProcessingPages = [&](int first, int last) { ranges.append({first, last}); };
    parser.OnPageFinished = [&](int page) { pages.append(page); };
    if (chunkSize == 0) {
        for (const QByteArray& line : lines) {
            parser.Feed(line.constData(), int(line.size()));
        }
    } else {
        const QByteArray all = lines.join();
        for (qsizetype i = 0; i < all.size(); i += chunkSize) {
            const QByteArray chunk = all.mid(i, chunkSize);
            parser.Feed(chunk.constData(), int(chunk.size()));
        }
    }
    // The last line has no line break to mark its end; without this call "Page 12" would go
    // unread.
    parser.Flush();
    QCOMPARE(ranges, (QList<QPair<int, int>>{{1, 12}}));
    // "Page n" announces that n begins, so n - 1 is reported as finished: "Page 3" gives 2 and
    // "Page 12" gives 11. "Page 1" has no predecessor and reports nothing.
    QCOMPARE(pages, (QList<int>{1, 2, 11}));
    QCOMPARE(parser.PageCount(), 12);
}

QTEST_GUILESS_MAIN(tst_GhostscriptOutputParser)
#include "tst_GhostscriptOutputParser.moc"
