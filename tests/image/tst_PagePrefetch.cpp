// Decoding pages ahead: a prefetched page is handed over once, a file changed on disk since
// is decoded again, and a damaged file reports its failure instead of a page.
#include <QFile>
#include <QImage>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>

#include "FileFormatList.h"
#include "PageDecoder.h"

class tst_PagePrefetch : public QObject {
    Q_OBJECT
private slots:
    void initTestCase() { m_formats.RegisterDefaultFormats(); }
    void decodesPagesOfMultiPageFile();
    void damagedFileFails();
    void prefetchedPageIsTakenOnce();
    void changedFileIsDecodedAgain();
    void keptPageServesTheWayBack();

private:
    TFileFormatList m_formats;
    QTemporaryDir m_dir;
};

namespace {
QString writePng(const QString& path, QSize size, QColor colour) {
    QImage image(size, QImage::Format_RGB32);
    image.fill(colour);
    image.save(path, "PNG");
    return path;
}
}  // namespace

void tst_PagePrefetch::decodesPagesOfMultiPageFile() {
    const QString tiff = QStringLiteral(QUILLAN_TEST_DATA "/imageformats/tiff-3pages.tif");
    const TDecodedPage p2 = DecodePage(m_formats, tiff, 2, true);
    QVERIFY(p2.ok());
    QCOMPARE(p2.page, 2);
    QCOMPARE(p2.pageCount, 3);
    // A grey page stays one byte a pixel; anything else arrives as RGB32.
    QVERIFY(p2.image.format() == QImage::Format_RGB32 ||
            p2.image.format() == QImage::Format_Grayscale8);
    if (p2.image.format() == QImage::Format_Grayscale8)
        QVERIFY(p2.image.allGray());
    const TDecodedPage colour =
        DecodePage(m_formats, writePng(m_dir.filePath("colour.png"), {8, 8}, Qt::red), 1, true);
    QCOMPARE(colour.image.format(), QImage::Format_RGB32);
    const TDecodedPage grey =
        DecodePage(m_formats, writePng(m_dir.filePath("grey.png"), {8, 8}, Qt::gray), 1, true);
    QVERIFY(grey.ok());
    QCOMPARE(grey.image.pixel(3, 3), QColor(Qt::gray).rgb());
}

void tst_PagePrefetch::damagedFileFails() {
    QTemporaryDir dir;
    QFile f(dir.filePath(QStringLiteral("broken.png")));
    QVERIFY(f.open(QIODevice::WriteOnly));
    f.write("\x89PNG\r\n\x1a\n garbage");
    f.close();
    const TDecodedPage p = DecodePage(m_formats, f.fileName(), 1, true);
    QVERIFY(!p.ok());
    QVERIFY(!p.result.ok());
}

void tst_PagePrefetch::prefetchedPageIsTakenOnce() {
    QTemporaryDir dir;
    const QString a = writePng(dir.filePath(QStringLiteral("a.png")), {40, 30}, Qt::red);
    TPagePrefetcher prefetcher(m_formats);
    QSignalSpy ready(&prefetcher, &TPagePrefetcher::pageReady);
    prefetcher.Prefetch({{a, 1}}, true);
    QVERIFY(ready.wait(5000));
    auto page = prefetcher.Take(a, 1, true);
    QVERIFY(page && page->ok());
    QCOMPARE(page->image.pixel(0, 0), QColor(Qt::red).rgb());
    QVERIFY(!prefetcher.Take(a, 1, true));
}

void tst_PagePrefetch::changedFileIsDecodedAgain() {
    QTemporaryDir dir;
    const QString a = writePng(dir.filePath(QStringLiteral("a.png")), {40, 30}, Qt::red);
    TPagePrefetcher prefetcher(m_formats);
    QSignalSpy ready(&prefetcher, &TPagePrefetcher::pageReady);
    prefetcher.Prefetch({{a, 1}}, true);
    QVERIFY(ready.wait(5000));
    // The scan is replaced while the user still types on the page before it.
    QTest::qWait(20);
    writePng(a, {50, 60}, Qt::blue);
    QVERIFY(!prefetcher.Take(a, 1, true));
    // Asking again decodes the new file.
    prefetcher.Prefetch({{a, 1}}, true);
    QVERIFY(ready.wait(5000));
    auto page = prefetcher.Take(a, 1, true);
    QVERIFY(page);
    QCOMPARE(page->image.size(), QSize(50, 60));
}

void tst_PagePrefetch::keptPageServesTheWayBack() {
    QTemporaryDir dir;
    const QString a = writePng(dir.filePath(QStringLiteral("a.png")), {40, 30}, Qt::red);
    const QString b = writePng(dir.filePath(QStringLiteral("b.png")), {40, 30}, Qt::green);
    TPagePrefetcher prefetcher(m_formats);
    QSignalSpy ready(&prefetcher, &TPagePrefetcher::pageReady);
    // a is shown; then the neighbours of b are wanted: a again, and nothing else.
    prefetcher.Keep(DecodePage(m_formats, a, 1, true), true);
    prefetcher.Prefetch({{a, 1}}, true);
    prefetcher.WaitForDone();
    QCoreApplication::sendPostedEvents();
    QCOMPARE(ready.count(), 0);  // not decoded a second time
    QVERIFY(prefetcher.Take(a, 1, true));
    // A decode on its way is not started twice when asked for again.
    prefetcher.Prefetch({{b, 1}}, true);
    prefetcher.Prefetch({{b, 1}}, true);
    QVERIFY(ready.wait(5000));
    QTest::qWait(50);
    QCOMPARE(ready.count(), 1);
    QVERIFY(prefetcher.Take(b, 1, true));
}

QTEST_GUILESS_MAIN(tst_PagePrefetch)
#include "tst_PagePrefetch.moc"
