// Extraction of PDF pages with the real Ghostscript library, on small PDFs made at test
// time: page count, names and order of the page reports, awkward paths, damaged files,
// one conversion at a time, and the program without the library.
#include "GhostscriptLibrary.h"
#include "PdfFixture.h"
#include "PdfPageNames.h"
#include "TGhostScript.h"

#include <QDir>
#include <QFileInfo>
#include <QImage>
#include <QProcess>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>

#include <utime.h>

namespace {

// Milliseconds. The waits that take it end as soon as their condition is met, so a long limit
// costs time only when a conversion hangs.
constexpr int conversionTimeout = 60000;

// Everything one conversion reported, in order, with the check that each reported page was
// already complete on disk when its report arrived.
struct Recording {
    // First and last page of each OnProcessingPages signal. A list keeps repeats, so a range
    // announced twice fails the comparison with a single pair.
    QList<QPair<int, int>> ranges;
    QList<int> pages;
    // Page files that could not be loaded when their report arrived; it must stay empty even if
    // the files appear later.
    QStringList missingAtReport;
    // A count and not a flag, so that a second end signal for the same conversion is noticed.
    int done = 0;
};

// The converter is the context object of the three connections, so the lambdas run in its thread
// and the connections end with it. They hold out by reference: the recording must outlive every
// report, so callers declare it before the converter. The path is captured by value.
void record(TGhostScript& gs, const QString& pdf, Recording& out) {
    QObject::connect(&gs, &TGhostScript::OnProcessingPages, &gs, [&out](int first, int last) {
        out.ranges.append({first, last});
    });
    QObject::connect(&gs, &TGhostScript::OnPageFinished, &gs, [&out, pdf](int page) {
        out.pages.append(page);
        // Loading the image decodes the file, so a file that exists but is not yet a readable
        // picture also counts as missing.
        if (QImage(PdfPageFileName(pdf, page)).isNull()) {
            out.missingAtReport.append(PdfPageFileName(pdf, page));
        }
    });
    QObject::connect(&gs, &TGhostScript::OnConversionDone, &gs, [&out] { ++out.done; });
}

// Converts every page of pdf and waits for the end; null when the converter could not be
// made or did not start or end.
std::unique_ptr<TGhostScript> convertAndWait(GhostscriptLibrary& library, const QString& pdf,
                                             Recording& rec, int resolution = 75) {
    auto created = TGhostScript::Create(library);
    if (!created.Converter) {
        return nullptr;
    }
    created.Converter->SetResolution(resolution);
    // Connected before the start; a report sent between the start and a later connection would be
    // lost.
    record(*created.Converter, pdf, rec);
    // A refused start skips the wait. Otherwise qWaitFor keeps processing events, which lets
    // reports queued from another thread reach the lambdas. After a timeout the converter is
    // destroyed on return, while the caller's recording still exists.
    if (!created.Converter->gsConvertToImages(PdfOutputMask(pdf), pdf) ||
        !QTest::qWaitFor([&rec] { return rec.done > 0; }, conversionTimeout)) {
        return nullptr;
    }
    // A member of a local object is not moved implicitly and a unique_ptr cannot be copied, hence
    // the explicit move.
    return std::move(created.Converter);
}

// Sorted by name, so results can be compared with a list in page order. Hidden files and folders
// are left out; tests that care about those list the folder themselves.
QStringList filesIn(const QString& folder) {
    return QDir(folder).entryList(QDir::Files, QDir::Name);
}

}  // namespace

// Each test writes its own PDF into a temporary folder that goes when the test ends, and nearly
// all of them share one loaded library. Since that library takes one conversion at a time, a test
// has to leave it free or the next start is refused. Most tests go through convertAndWait; those
// about overlapping or interrupted conversions drive the converter directly.
class tst_PdfExtraction : public QObject {
    Q_OBJECT

private slots:
    void initTestCase();
    void twelvePagesNamedAndReportedInOrder();
    void onePageReportedAtTheEnd();
    void twoHalvesWriteWhatOnePassWrites_data();
    void twoHalvesWriteWhatOnePassWrites();
    void awkwardPathsKeepTheirNames_data();
    void awkwardPathsKeepTheirNames();
    void damagedPdfReportsAnErrorAndEnds_data();
    void damagedPdfReportsAnErrorAndEnds();
    void oneConversionAtATime();
    void foldersLeftByAKilledConversionAreRemoved();
    void destroyingWhileRunningWaitsForTheThread();
    void invalidSettingsKeepThePreviousValue();
    void libraryDiscovery_data();
    void libraryDiscovery();

private:
    // Lives as long as the test object, so it outlasts the converters made from it inside the
    // tests.
    GhostscriptLibrary m_library;
};

void tst_PdfExtraction::initTestCase() {
    // A failure in initTestCase makes Qt Test skip all the test functions, so a missing library
    // gives one clear message instead of a series of failed conversions.
    QVERIFY2(!m_library.LibraryPath().isEmpty(), "the Ghostscript library must be installed");
    QVERIFY(m_library.Load());
}

void tst_PdfExtraction::twelvePagesNamedAndReportedInOrder() {
    QTemporaryDir dir;
    const QString pdf = dir.filePath(QStringLiteral("book.pdf"));
    QString error;
    QVERIFY2(PdfFixture::WritePdf(pdf, 12, &error), qPrintable(error));

    Recording rec;
    // 150 differs from the converter's initial 75, so the pixel sizes checked at the end show that
    // the setting reached the interpreter.
    const auto converter = convertAndWait(m_library, pdf, rec, 150);
    QVERIFY(converter);
    const TGhostScript& gs = *converter;
    QCOMPARE(rec.done, 1);
    QCOMPARE(rec.ranges, (QList<QPair<int, int>>{{1, 12}}));
    QCOMPARE(rec.pages, (QList<int>{1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12}));
    QVERIFY2(rec.missingAtReport.isEmpty(), qPrintable(rec.missingAtReport.join(", ")));
    QCOMPARE(gs.Failure(), TGhostScript::gfNone);
    QVERIFY(gs.Warning().isEmpty());
    QCOMPARE(gs.Pages(), 12);
    QCOMPARE(gs.Status(), 0);
    QVERIFY(!gs.Running());

    QStringList expected{QStringLiteral("book.pdf")};
    for (int page = 1; page <= 12; ++page) {
        // Padded with zeros to three digits: page 7 gives "007" and page 12 "012". Sorting by name
        // therefore equals page order, with the PDF itself first because its name is the start of
        // all the others.
        expected.append(QStringLiteral("book.pdf p. %1.jpg").arg(page, 3, 10, QLatin1Char('0')));
    }
    QCOMPARE(filesIn(dir.path()), expected);

    // 150 dpi: a 200 x 100 point page is about 417 x 208 pixels.
    const QImage first(PdfPageFileName(pdf, 1));
    // 200 * 150 / 72 is 416.67, which may end up as 416 or 417 depending on the rounding; one
    // pixel of tolerance accepts both.
    QVERIFY(qAbs(first.width() - PdfFixture::PageWidth * 150 / 72) <= 1);
    QVERIFY(qAbs(first.height() - PdfFixture::PageHeight * 150 / 72) <= 1);
}

void tst_PdfExtraction::onePageReportedAtTheEnd() {
    QTemporaryDir dir;
    const QString pdf = dir.filePath(QStringLiteral("leaf.pdf"));
    QVERIFY(PdfFixture::WritePdf(pdf, 1));
    // A second converter after the first was freed finds the library still loaded.
    for (int round = 0; round < 2; ++round) {
        // New for each round, because the lambdas only append and the first round's page would be
        // counted again.
        Recording rec;
        // The returned converter is a temporary, freed at the end of this statement, so the next
        // round has to make another. That round writes over the same page file, which is why the
        // folder still holds a single page afterwards.
        QVERIFY(convertAndWait(m_library, pdf, rec));
        QCOMPARE(rec.ranges, (QList<QPair<int, int>>{{1, 1}}));
        QCOMPARE(rec.pages, QList<int>{1});
        QVERIFY(rec.missingAtReport.isEmpty());
    }
    QCOMPARE(filesIn(dir.path()),
             (QStringList{QStringLiteral("leaf.pdf"), QStringLiteral("leaf.pdf p. 001.jpg")}));
}

// The odd and the even pages rendered at once by two instances give the files, names and
// pixels of one pass of the interpreter's command line, reported in order.
void tst_PdfExtraction::twoHalvesWriteWhatOnePassWrites_data() {
    QTest::addColumn<QList<QSize>>("pages");
    const QSize small(PdfFixture::PageWidth, PdfFixture::PageHeight);
    // With one page there are no even pages, so one of the halves has nothing to render. Three
    // pages give halves of unequal length.
    QTest::newRow("1 page") << QList<QSize>(1, small);
    QTest::newRow("2 pages") << QList<QSize>(2, small);
    QTest::newRow("3 pages") << QList<QSize>(3, small);
    QTest::newRow("50 pages") << QList<QSize>(50, small);
    // Different sizes expose pages that swap numbers: if pages 2 and 3 changed places, a 595 x 842
    // image would be compared with an 842 x 595 one.
    QTest::newRow("sizes differ") << QList<QSize>{small, {595, 842}, {842, 595}, small, {300, 300}};
}

void tst_PdfExtraction::twoHalvesWriteWhatOnePassWrites() {
    QFETCH(QList<QSize>, pages);
    QTemporaryDir dir;
    const QString pdf = dir.filePath(QStringLiteral("doc.pdf"));
    QString error;
    QVERIFY2(PdfFixture::WritePdfPages(pdf, pages, &error), qPrintable(error));

    Recording rec;
    const auto converter = convertAndWait(m_library, pdf, rec);
    QVERIFY(converter);
    QCOMPARE(converter->Failure(), TGhostScript::gfNone);
    QList<int> inOrder;
    for (int page = 1; page <= pages.size(); ++page) {
        inOrder << page;
    }
    QCOMPARE(rec.pages, inOrder);
    QCOMPARE(rec.ranges, (QList<QPair<int, int>>{{1, int(pages.size())}}));
    QVERIFY(rec.missingAtReport.isEmpty());

    // The reference pages carry the same names as the converter's, so they need a folder of their
    // own to avoid overwriting them.
    QTemporaryDir onePass;
    QProcess gs;
    // Resolution 75 and JPEG quality 80 repeat the values the converter uses here; if either side
    // changes alone, the pixel comparison fails. BATCH and NOPAUSE let the program run through and
    // exit without waiting for a key.
    gs.start(
        QStringLiteral("gs"),
        {QStringLiteral("-q"), QStringLiteral("-dSAFER"), QStringLiteral("-dBATCH"),
         QStringLiteral("-dNOPAUSE"), QStringLiteral("-sDEVICE=jpeg"), QStringLiteral("-dJPEGQ=80"),
         QStringLiteral("-r75"),
         QStringLiteral("-sOutputFile=") + onePass.filePath(QStringLiteral("doc.pdf p. %03d.jpg")),
         pdf});
    QVERIFY(gs.waitForFinished(conversionTimeout));
    QCOMPARE(gs.exitCode(), 0);

    // The list of names is taken from what the command line wrote, not worked out here. Only the
    // PDF has to be added, as it lies in the other folder.
    QStringList expected = filesIn(onePass.path());
    expected.prepend(QStringLiteral("doc.pdf"));
    // Nothing else left beside the pages: the halves' folders are gone.
    QCOMPARE(QDir(dir.path())
                 .entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot, QDir::Name),
             expected);
    for (int page = 1; page <= pages.size(); ++page) {
        const QString name = QStringLiteral("doc.pdf p. %1.jpg").arg(page, 3, 10, QLatin1Char('0'));
        const QImage ours(dir.filePath(name));
        // Two null images compare equal, so without this check a page unreadable on both sides
        // would pass.
        QVERIFY(!ours.isNull());
        // Compares the decoded pictures and not the bytes, so differences in the file headers do
        // not matter.
        QCOMPARE(ours, QImage(onePass.filePath(name)));
    }
}

void tst_PdfExtraction::awkwardPathsKeepTheirNames_data() {
    QTest::addColumn<QString>("folder");
    QTest::addColumn<QString>("file");
    // The output name is a mask in which the interpreter expands page directives. A percent sign
    // from the PDF's own name must come through literally, even where it reads exactly like the
    // page number directive.
    QTest::newRow("percent directives in the file name")
        << QStringLiteral("plain") << QStringLiteral("50% of %s and %03d %%.pdf");
    QTest::newRow("percent and spaces in the folder")
        << QStringLiteral("100% sure/letters %d") << QStringLiteral("brief.pdf");
    // Latin, Greek and Japanese letters together do not fit any one 8-bit code page, so a path
    // passed on in such an encoding would lose some of them.
    QTest::newRow("letters outside ASCII")
        << QStringLiteral("Ärger ñandú") << QStringLiteral("Schön Œuvre Ελλάδα 日記.pdf");
}

void tst_PdfExtraction::awkwardPathsKeepTheirNames() {
    QFETCH(QString, folder);
    QFETCH(QString, file);
    QTemporaryDir root;
    // Creates the missing parents too, which the row with a folder inside a folder needs.
    QVERIFY(QDir(root.path()).mkpath(folder));
    const QString folderPath = root.filePath(folder);
    const QString pdf = folderPath + QLatin1Char('/') + file;
    QString error;
    QVERIFY2(PdfFixture::WritePdf(pdf, 2, &error), qPrintable(error));

    Recording rec;
    const auto converter = convertAndWait(m_library, pdf, rec);
    QVERIFY(converter);
    QVERIFY2(converter->Warning().isEmpty(), qPrintable(converter->Warning()));
    QCOMPARE(rec.pages, (QList<int>{1, 2}));
    QVERIFY(rec.missingAtReport.isEmpty());
    QCOMPARE(filesIn(folderPath), (QStringList{file, file + QStringLiteral(" p. 001.jpg"),
                                               file + QStringLiteral(" p. 002.jpg")}));
    // Nothing landed elsewhere under a half-expanded name.
    QCOMPARE(QDir(root.path()).entryList(QDir::Files), QStringList());
}

void tst_PdfExtraction::damagedPdfReportsAnErrorAndEnds_data() {
    QTest::addColumn<QString>("kind");
    QTest::addColumn<int>("failure");
    // Not PDF at all: the interpreter fails. Cut short: it "repairs" the file, succeeds
    // and renders nothing, which must not pass for a good conversion either.
    QTest::newRow("garbage") << QStringLiteral("garbage") << int(TGhostScript::gfRun);
    QTest::newRow("truncated") << QStringLiteral("truncated") << int(TGhostScript::gfNoPages);
}

// The end is signalled for a failed conversion as well, so convertAndWait returns a converter
// here. A non-null result says only that the run ended; success has to be read from Failure().
void tst_PdfExtraction::damagedPdfReportsAnErrorAndEnds() {
    QFETCH(QString, kind);
    QFETCH(int, failure);
    QTemporaryDir dir;
    const QString pdf = dir.filePath(QStringLiteral("broken.pdf"));
    QVERIFY(PdfFixture::WriteDamagedPdf(pdf, kind));

    Recording rec;
    const auto converter = convertAndWait(m_library, pdf, rec);
    QVERIFY(converter);
    QCOMPARE(rec.done, 1);
    QCOMPARE(int(converter->Failure()), failure);
    QVERIFY(rec.pages.isEmpty());
    const QString warning = converter->Warning();
    QVERIFY(warning.startsWith(QStringLiteral("Ghostscript encountered an error.")));
    // Checks both directions: the code appears when the interpreter failed, and is absent when it
    // succeeded without pages and so has no error code to show.
    QCOMPARE(warning.contains(QStringLiteral("Error code: ")), failure == TGhostScript::gfRun);
    QVERIFY(!converter->ErrorMessage().isEmpty());
    // A failed conversion leaves the folder as it was, with no page files or other remains.
    QCOMPARE(filesIn(dir.path()), QStringList{QStringLiteral("broken.pdf")});
    // The library is free again for the next PDF.
    QVERIFY(!m_library.ConversionRunning());
}

// The first PDF has 20 pages so that its conversion is still under way when the two refused starts
// follow at once.
void tst_PdfExtraction::oneConversionAtATime() {
    QTemporaryDir dir;
    const QString first = dir.filePath(QStringLiteral("first.pdf"));
    const QString second = dir.filePath(QStringLiteral("second.pdf"));
    QVERIFY(PdfFixture::WritePdf(first, 20));
    QVERIFY(PdfFixture::WritePdf(second, 1));

    auto a = TGhostScript::Create(m_library);
    auto b = TGhostScript::Create(m_library);
    QVERIFY(a.Converter && b.Converter);
    // Attached before the start, so the end of the conversion cannot slip past the spy.
    QSignalSpy doneA(a.Converter.get(), &TGhostScript::OnConversionDone);
    QVERIFY(a.Converter->gsConvertToImages(PdfOutputMask(first), first));

    QString error;
    QVERIFY(!a.Converter->gsConvertToImages(PdfOutputMask(second), second, &error));
    QCOMPARE(error, QStringLiteral("GhostScript conversion thread already running!"));
    // Emptied so that the next comparison cannot pass on the text left by the first refusal.
    error.clear();
    // This converter is idle itself; it is refused because both share the library, so the limit
    // holds for the library and not for each converter.
    QVERIFY(!b.Converter->gsConvertToImages(PdfOutputMask(second), second, &error));
    QCOMPARE(error, QStringLiteral("GhostScript conversion thread already running!"));

    QVERIFY(doneA.wait(conversionTimeout));
    QCOMPARE(doneA.count(), 1);
    QSignalSpy doneB(b.Converter.get(), &TGhostScript::OnConversionDone);
    // Accepted right after the first converter's end signal, while that converter still exists:
    // the library is freed by the end of the conversion, not by the destruction of its converter.
    QVERIFY(b.Converter->gsConvertToImages(PdfOutputMask(second), second));
    QVERIFY(doneB.wait(conversionTimeout));
    QVERIFY(QFileInfo::exists(PdfPageFileName(second, 1)));
}

void tst_PdfExtraction::foldersLeftByAKilledConversionAreRemoved() {
    QTemporaryDir dir;
    const QString pdf = dir.filePath(QStringLiteral("deeds.pdf"));
    QVERIFY(PdfFixture::WritePdf(pdf, 2));
    // A killed conversion's folder (untouched for two hours), one of a conversion running in
    // another window (just written), and a folder of the user's that only looks alike.
    const QStringList names{QStringLiteral(".quillan-pdf-Ab12Cd"),
                            QStringLiteral(".quillan-pdf-Ef34Gh"),
                            QStringLiteral(".quillan-pdf-notes")};
    for (const QString& name : names) {
        QVERIFY(QDir(dir.path()).mkdir(name));
        QFile page(dir.filePath(name + QStringLiteral("/001.jpg")));
        QVERIFY(page.open(QIODevice::WriteOnly));
    }
    // Done after the files are created, because adding an entry to a folder sets its modification
    // time to now. The lookalike is aged as well, so only its name can save it, while the second
    // folder has a matching name and is saved by its recent time.
    for (const QString& name : {names[0], names[2]}) {
        const time_t old = time(nullptr) - 2 * 3600;
        const utimbuf times{old, old};
        // utime is a C function that takes bytes, so the path is first encoded the way file names
        // are on this system. It returns 0 on success.
        QCOMPARE(utime(QFile::encodeName(dir.filePath(name)).constData(), &times), 0);
    }

    Recording rec;
    QVERIFY(convertAndWait(m_library, pdf, rec));
    QCOMPARE(rec.pages, (QList<int>{1, 2}));
    // Names that begin with a dot are hidden, so without the Hidden filter the list would be empty
    // whatever had been removed.
    const QStringList left =
        QDir(dir.path())
            .entryList({QStringLiteral(".quillan-pdf-*")},
                       QDir::Dirs | QDir::Hidden | QDir::NoDotAndDotDot, QDir::Name);
    QCOMPARE(left, (QStringList{names[1], names[2]}));
}

void tst_PdfExtraction::destroyingWhileRunningWaitsForTheThread() {
    QTemporaryDir dir;
    const QString pdf = dir.filePath(QStringLiteral("long.pdf"));
    QVERIFY(PdfFixture::WritePdf(pdf, 30));
    {
        auto created = TGhostScript::Create(m_library);
        QVERIFY(created.Converter);
        // The block ends straight after the start, without an event loop in between, so the
        // converter is destroyed with its conversion in progress.
        QVERIFY(created.Converter->gsConvertToImages(PdfOutputMask(pdf), pdf));
    }
    // The interpreter finished with memory that is gone now; the library is released.
    QVERIFY(!m_library.ConversionRunning());
    // The last page exists, so the destructor lets the conversion run to its end instead of
    // breaking it off.
    QVERIFY(QFileInfo::exists(PdfPageFileName(pdf, 30)));
    QTest::qWait(50);  // reports queued for the freed converter are dropped, not delivered
}

void tst_PdfExtraction::invalidSettingsKeepThePreviousValue() {
    auto created = TGhostScript::Create(m_library);
    QVERIFY(created.Converter);
    TGhostScript& gs = *created.Converter;
    QCOMPARE(gs.Resolution(), 75);
    QCOMPARE(gs.JpegQuality(), 80);
    // Zero and negative resolutions are ignored without an error. For the quality, 0 and 101 lie
    // just outside the accepted range, whose upper end of 100 is tried below.
    gs.SetResolution(0);
    gs.SetResolution(-150);
    gs.SetJpegQuality(0);
    gs.SetJpegQuality(101);
    QCOMPARE(gs.Resolution(), 75);
    QCOMPARE(gs.JpegQuality(), 80);
    gs.SetResolution(300);
    gs.SetJpegQuality(100);
    QCOMPARE(gs.Resolution(), 300);
    QCOMPARE(gs.JpegQuality(), 100);
    QVERIFY(gs.Revision().Revision > 0);
}

void tst_PdfExtraction::libraryDiscovery_data() {
    // File names to look for, in order; the second row has to get past an absent first name.
    QTest::addColumn<QStringList>("names");
    QTest::addColumn<bool>("found");
    QTest::addColumn<QString>("error");  // of making a converter; empty: it is made
    QTest::newRow("absent") << QStringList{"libgs-absent-for-test.so.99"} << false
                            << "GhostScript not found!";
    QTest::newRow("falls back to the next name")
        << QStringList{"libgs-absent-for-test.so.99", "libgs.so"} << true << "";
    // A library that loads but is not Ghostscript.
    QTest::newRow("lacks the gsapi functions")
        << QStringList{"libz.so.1"} << true << "Failed to load GhostScript!";
}

void tst_PdfExtraction::libraryDiscovery() {
    QFETCH(QStringList, names);
    QFETCH(bool, found);
    QFETCH(QString, error);
    // A separate object, since the names to search for are given at construction; the shared
    // library stays as it is.
    GhostscriptLibrary library(names);
    QCOMPARE(!library.LibraryPath().isEmpty(), found);
    if (found) {
        QVERIFY(QFileInfo(library.LibraryPath()).isAbsolute());
    }
    QString loadError;
    QCOMPARE(library.Load(&loadError), error.isEmpty());
    QCOMPARE(loadError, error);
    // Made after Load has already been tried on the same object: Create must give the same text
    // again on failure, and a converter with an empty error on success.
    const auto created = TGhostScript::Create(library);
    QCOMPARE(!created.Converter, !error.isEmpty());
    QCOMPARE(created.Error, error);
}

// No window system is needed: a core application supplies the event loop for the waits, and QImage
// works without a display.
QTEST_GUILESS_MAIN(tst_PdfExtraction)
#include "tst_PdfExtraction.moc"
