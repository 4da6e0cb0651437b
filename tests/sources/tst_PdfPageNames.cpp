// Which files are pages extracted from a PDF, and which of them go when the user moves on
// from a PDF's last page. Files are real, in a temporary folder, because a page counts
// only while its PDF is present.
#include "PdfPageNames.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QTest>

// Checks the form of page names, the test for an extracted page and the choice of pages that go,
// with each case in a fresh folder. init runs before each data row and puts four empty PDFs there;
// path and touch then build the row's own names on that folder. Whether a name counts as a page
// depends on those PDFs, so a row about a missing one uses a name init does not create. Results
// for lists are positions in the list, not paths.
class tst_PdfPageNames : public QObject {
    Q_OBJECT

private slots:
    void init();
    void namesOfPagesAndMask();
    void extractedPages_data();
    void extractedPages();
    void pagesBehindTheLastPage_data();
    void pagesBehindTheLastPage();

private:
    // Only joins the folder and the name; the file need not exist.
    QString path(const QString& name) const { return m_dir->filePath(name); }
    void touch(const QString& name) const;

    // Held by pointer so that init can replace it; the old folder is deleted from disk at that
    // moment.
    std::unique_ptr<QTemporaryDir> m_dir;
};

// "book.pdf" and "BOOK.PDF" are two files only where the file system tells upper from lower case,
// which the rows about letter case rely on.
void tst_PdfPageNames::init() {
    m_dir = std::make_unique<QTemporaryDir>();
    for (const char* name : {"book.pdf", "BOOK.PDF", "other.pdf", "x.pdf"}) {
        touch(QString::fromLatin1(name));
    }
}

void tst_PdfPageNames::touch(const QString& name) const {
    QFile file(path(name));
    // In a helper this returns from the helper alone: the test is marked as failed, but its caller
    // carries on.
    QVERIFY(file.open(QIODevice::WriteOnly));
}

void tst_PdfPageNames::namesOfPagesAndMask() {
    QCOMPARE(PdfPageFileName(QStringLiteral("/a/book.pdf"), 7),
             QStringLiteral("/a/book.pdf p. 007.jpg"));
    // Three digits are a minimum, not a limit, so 1234 keeps all four.
    QCOMPARE(PdfPageFileName(QStringLiteral("/a/book.pdf"), 1234),
             QStringLiteral("/a/book.pdf p. 1234.jpg"));
    // Each percent sign of the path is doubled, so "%d" becomes "%%d" and "%%" becomes "%%%%".
    // Only the "%03d" added for the page number stays single and is expanded.
    QCOMPARE(PdfOutputMask(QStringLiteral("/100% x/a%d%%.pdf")),
             QStringLiteral("/100%% x/a%%d%%%%.pdf p. %03d.jpg"));
}

void tst_PdfPageNames::extractedPages_data() {
    QTest::addColumn<QString>("name");
    QTest::addColumn<bool>("extracted");
    QTest::addColumn<int>("page");  // -1: not of the page form at all
    QTest::newRow("page of a present pdf") << "book.pdf p. 001.jpg" << true << 1;
    QTest::newRow("four digits") << "book.pdf p. 1000.jpg" << true << 1000;
    QTest::newRow("other letter case") << "BOOK.PDF P. 002.JPG" << true << 2;
    QTest::newRow("user's own photo") << "x.pdf photo.jpg" << false << -1;
    QTest::newRow("user's own page-like png") << "book.pdf p. 001.png" << false << -1;
    QTest::newRow("two digits") << "book.pdf p. 01.jpg" << false << -1;
    QTest::newRow("letters for digits") << "book.pdf p. 0a1.jpg" << false << -1;
    QTest::newRow("suffix after jpg") << "book.pdf p. 001.jpg.bak" << false << -1;
    // The name still parses as page 1, because parsing looks at the name alone; the presence of
    // the PDF matters only to the other check.
    QTest::newRow("pdf is gone") << "gone.pdf p. 001.jpg" << false << 1;
    QTest::newRow("pdf under other case only") << "Book.pdf p. 001.jpg" << false << 1;
}

void tst_PdfPageNames::extractedPages() {
    QFETCH(QString, name);
    QFETCH(bool, extracted);
    QFETCH(int, page);
    touch(name);
    QCOMPARE(IsExtractedPdfPage(path(name)), extracted);
    const auto parsed = ParsePdfPageName(path(name));
    QCOMPARE(parsed ? parsed->Page : -1, page);
    const QStringList entries{path(QStringLiteral("a.jpg")), path(name)};
    // The ordinary image takes position 0, so a page found is reported as position 1.
    QCOMPARE(ExtractedPdfPages(entries), extracted ? QList<int>{1} : QList<int>{});
}

void tst_PdfPageNames::pagesBehindTheLastPage_data() {
    QTest::addColumn<QStringList>("entries");
    QTest::addColumn<int>("current");
    QTest::addColumn<int>("next");
    QTest::addColumn<QList<int>>("doomed");
    const QStringList book{
        "a.jpg", "book.pdf", "book.pdf p. 001.jpg", "book.pdf p. 002.jpg", "book.pdf p. 003.jpg",
        "z.jpg"};
    // Page 3 at position 4 is left for position 5, so its pages go from the back: 4, 3, 2. In
    // falling order, removing one entry does not shift the positions still to come.
    QTest::newRow("from the last page") << book << 4 << 5 << QList<int>{4, 3, 2};
    QTest::newRow("from a middle page") << book << 3 << 4 << QList<int>{};
    QTest::newRow("from an ordinary image") << book << 0 << 1 << QList<int>{};
    // The shortened list has positions 0 to 4, so next is 5, one past the end, and must be
    // accepted.
    QTest::newRow("last page at the list's end") << book.mid(0, 5) << 4 << 5 << QList<int>{4, 3, 2};
    // The current page is number 2, so at most two entries go, positions 2 and 1, though position
    // 0 belongs to the same PDF. Its path occurs at both 0 and 2, so the path alone does not tell
    // the position.
    QTest::newRow("never more than the page number")
        << QStringList{"book.pdf p. 002.jpg", "book.pdf p. 001.jpg", "book.pdf p. 002.jpg", "z.jpg"}
        << 2 << 3 << QList<int>{2, 1};
    QTest::newRow("stops at another pdf's page")
        << QStringList{"other.pdf p. 001.jpg", "book.pdf p. 001.jpg", "z.jpg"} << 1 << 2
        << QList<int>{1};
    QTest::newRow("next is a page of the same pdf")
        << QStringList{"book.pdf p. 001.jpg", "book.pdf p. 002.jpg"} << 0 << 1 << QList<int>{};
    QTest::newRow("pdf no longer present")
        << QStringList{"gone.pdf p. 001.jpg", "z.jpg"} << 0 << 1 << QList<int>{};
}

// The page files are not created here; of the files named, only the PDFs from init are on disk.
void tst_PdfPageNames::pagesBehindTheLastPage() {
    QFETCH(QStringList, entries);
    QFETCH(int, current);
    QFETCH(int, next);
    QFETCH(QList<int>, doomed);
    QStringList paths;
    for (const QString& entry : entries) {
        paths.append(path(entry));
    }
    QCOMPARE(PdfPagesBehind(paths, paths.at(current), next), doomed);
}

QTEST_GUILESS_MAIN(tst_PdfPageNames)
#include "tst_PdfPageNames.moc"
