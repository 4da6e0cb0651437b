// PDF entries in the image list, driven through the controller with the real library and
// real files: extraction into the list, later visits, the delete commands and their
// refusal while an extraction runs, damaged files, and the program without Ghostscript.
// The image list and settings are small in-memory stand-ins for the main window's.
#include "GhostscriptLibrary.h"
#include "PdfController.h"
#include "PdfFixture.h"
#include "PdfImageListLink.h"
#include "PdfPageNames.h"
#include "PdfSettingsLink.h"
#include "TCommandRegistry.h"
#include "TPellProgressDialog.h"

#include <QAction>
#include <QApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QImage>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>

namespace {

// Two Ghostscript instances render a small fixture in moments: an extraction can end while a
// test still waits for something else, so the tests count the end signals instead of waiting
// for the next one.
constexpr int conversionTimeout = 60000;

class ListStandIn : public PdfImageListLink {
public:
    QStringList entries;
    QString folder;
    QString current;
    QStringList shown;          // files the navigation was asked to show
    QStringList missingAtShow;  // ...that were not complete on disk then
    // Calls are counted rather than flagged, so a test also notices one made twice.
    int reselects = 0;
    int currentRemoved = 0;
    int editorFocus = 0;
    std::function<void()> onShow;  // e.g. a modal question about the text

    QStringList Entries() const override { return entries; }
    QString Folder() const override { return folder; }
    void InsertEntry(int index, const QString& file) override { entries.insert(index, file); }
    void RemoveEntry(int index) override { entries.removeAt(index); }
    QString CurrentPictFile() const override { return current; }
    void ShowEntry(const QString& file, bool) override {
        shown.append(file);
        // Loading the image at the moment of the call shows whether the page was completely
        // written by then; a half-written file gives a null image.
        if (QImage(file).isNull()) {
            missingAtShow.append(file);
        }
        // Set before onShow runs, so a nested event loop already sees the new picture as the
        // current one.
        current = file;
        if (onShow) {
            onShow();
        }
    }
    void ReselectShownImage() override { ++reselects; }
    void UpdateNavigation() override {}
    void CurrentPictureRemoved() override {
        ++currentRemoved;
        // The file is deleted, so the list must no longer name it as the picture shown.
        current.clear();
    }
    void FocusEditor() override { ++editorFocus; }
};

class SettingsStandIn : public PdfSettingsLink {
public:
    int resolution = 75;
    int quality = 80;
    bool afterLast = false;
    bool afterFolderChange = false;
    // NoPosition stands for "nothing stored yet"; the extraction test checks that a real position
    // has taken its place.
    QPoint dialogPos{NoPosition, NoPosition};

    int PdfResolution() const override { return resolution; }
    void SetPdfResolution(int dpi) override { resolution = dpi; }
    int JpegQuality() const override { return quality; }
    bool DeleteAfterLastImage() const override { return afterLast; }
    bool DeleteAfterDirectoryChange() const override { return afterFolderChange; }
    QPoint ProgressDlgPos() const override { return dialogPos; }
    void SetProgressDlgPos(const QPoint& pos) override { dialogPos = pos; }
};

struct Message {
    QString caption;
    QString text;
};

}  // namespace

class tst_PdfController : public QObject {
    Q_OBJECT

private slots:
    void init();
    void cleanup();
    void extractionFillsTheListWhileItRuns();
    void extractionEndsWhileTheFirstPageAsks();
    void laterVisitsJumpToTheFirstPage();
    void deleteCommandTakesOnlyExtractedPages();
    void deleteAfterLastImage_data();
    void deleteAfterLastImage();
    void deleteOnChangeOfFolder();
    void deletionsRefusedWhileExtracting();
    void listReadAgainDuringExtraction();
    void damagedPdfWarnsAndDeletesNothing();
    void withoutGhostscript();
    void libraryThatFailsToLoad();
    void resolutionCommands();
    void progressDialogCannotBeClosed();
    void durationFormat_data();
    void durationFormat();

private:
    // Valid only between init and cleanup, while m_dir holds a folder.
    QString path(const QString& name) const { return m_dir->filePath(name); }
    void touch(const QStringList& names) const;
    QStringList listFrom(const QStringList& names) const;
    QStringList filesOnDisk() const {
        return QDir(m_dir->path()).entryList(QDir::Files, QDir::Name);
    }
    std::unique_ptr<PdfController> makeController(GhostscriptLibrary& library);

    // Used by the tests that need a working Ghostscript; those about its absence build a library
    // object with other file names.
    GhostscriptLibrary m_library;
    std::unique_ptr<QTemporaryDir> m_dir;
    ListStandIn m_list;
    SettingsStandIn m_settings;
    QList<Message> m_messages;
    // The reply to every question the controller asks, unless the test changes it first.
    QMessageBox::StandardButton m_answer = QMessageBox::Yes;
    // One registry per controller made (each registers its commands once).
    std::vector<std::unique_ptr<TCommandRegistry>> m_registries;
};

void tst_PdfController::init() {
    m_dir = std::make_unique<QTemporaryDir>();
    // Assigning a fresh object also clears onShow. A function left over from an earlier test could
    // refer to that test's local variables, which no longer exist.
    m_list = ListStandIn();
    m_list.folder = m_dir->path();
    m_settings = SettingsStandIn();
    m_messages.clear();
    m_answer = QMessageBox::Yes;
}

void tst_PdfController::cleanup() {
    m_dir.reset();
    // The controllers are local to the test functions and already destroyed here, so the
    // registries go after the objects that registered commands in them.
    m_registries.clear();
}

// Creates empty files, enough for tests that deal with names only. A QVERIFY failing here marks
// the test as failed but leaves just this function; the calling test runs on.
void tst_PdfController::touch(const QStringList& names) const {
    for (const QString& name : names) {
        QFile file(path(name));
        QVERIFY(file.open(QIODevice::WriteOnly));
    }
}

// Turns names into full paths in the given order. The files need not exist, so it serves for
// expected lists as well.
QStringList tst_PdfController::listFrom(const QStringList& names) const {
    QStringList paths;
    for (const QString& name : names) {
        paths.append(path(name));
    }
    return paths;
}

std::unique_ptr<PdfController> tst_PdfController::makeController(GhostscriptLibrary& library) {
    auto controller = std::make_unique<PdfController>(
        library, m_settings, m_list,
        *m_registries.emplace_back(std::make_unique<TCommandRegistry>(nullptr)), nullptr,
        [this](const QString& text, const QString& caption, QMessageBox::Icon,
               QMessageBox::StandardButtons) {
            // The callback receives the text first, while Message stores the caption first.
            m_messages.append({caption, text});
            return m_answer;
        });
    // The result is ignored because this also runs for libraries that cannot be used;
    // withoutGhostscript calls it again to check the result.
    controller->InitPdfSupport();
    return controller;
}

void tst_PdfController::extractionFillsTheListWhileItRuns() {
    QVERIFY(PdfFixture::WritePdf(path(QStringLiteral("book.pdf")), 3));
    touch({QStringLiteral("a.jpg"), QStringLiteral("z.jpg")});
    m_list.entries = listFrom({"a.jpg", "book.pdf", "z.jpg"});
    m_list.current = path(QStringLiteral("a.jpg"));
    auto controller = makeController(m_library);
    // Must come before HandlePdf to count for this extraction. A page 200 points wide at 150 dpi
    // is 200 * 150 / 72 = 416.7 pixels; integer division gives 416, and the tolerance of 1 in the
    // last check covers the rounding.
    controller->actPdf150dpi()->trigger();
    QSignalSpy finished(controller.get(), &PdfController::PdfExtractionFinished);

    int newIdx = 1;
    // False means there is no entry to move to now: the controller shows the first page itself
    // once it is ready.
    QVERIFY(!controller->HandlePdf(newIdx, false));
    QVERIFY(controller->PdfThreadRunning());
    QVERIFY(controller->PdfProgressDlg() && controller->PdfProgressDlg()->isVisible());
    // A second PDF entry, and closing the program, wait for this extraction.
    int again = 1;
    // Refused without a message; the one message counted below comes from CanClose.
    QVERIFY(!controller->HandlePdf(again, false));
    QVERIFY(!controller->CanClose());
    QCOMPARE(m_messages.size(), 1);
    QCOMPARE(m_messages[0].caption, QStringLiteral("Cannot close program"));

    QTRY_COMPARE_WITH_TIMEOUT(finished.count(), 1, conversionTimeout);
    QVERIFY(!controller->PdfThreadRunning());
    QVERIFY(!controller->PdfProgressDlg());
    QVERIFY(controller->CanClose());
    // The pages stand directly behind their PDF in page order, not at the end of the list.
    QCOMPARE(m_list.entries, listFrom({"a.jpg", "book.pdf", "book.pdf p. 001.jpg",
                                       "book.pdf p. 002.jpg", "book.pdf p. 003.jpg", "z.jpg"}));
    // Only the first page is shown. Jumping to later ones as they arrive would pull the user away
    // from the page being worked on.
    QCOMPARE(m_list.shown, QStringList{path(QStringLiteral("book.pdf p. 001.jpg"))});
    QVERIFY(m_list.missingAtShow.isEmpty());
    // Selecting the old picture again belongs to failures; damagedPdfWarnsAndDeletesNothing
    // expects it once.
    QCOMPARE(m_list.reselects, 0);
    QCOMPARE(m_list.editorFocus, 1);
    QCOMPARE(m_messages.size(), 1);  // nothing went wrong
    QVERIFY(m_settings.dialogPos.x() != PdfSettingsLink::NoPosition);
    // 150 dpi, chosen through the command before the extraction.
    QVERIFY(qAbs(QImage(path(QStringLiteral("book.pdf p. 001.jpg"))).width() -
                 PdfFixture::PageWidth * 150 / 72) <= 1);
}

void tst_PdfController::extractionEndsWhileTheFirstPageAsks() {
    QVERIFY(PdfFixture::WritePdf(path(QStringLiteral("book.pdf")), 3));
    m_list.entries = listFrom({"book.pdf"});
    auto controller = makeController(m_library);
    QSignalSpy finished(controller.get(), &PdfController::PdfExtractionFinished);
    // Showing page 1 opens a modal question whose event loop sees the extraction end.
    m_list.onShow = [&finished] {
        // wait() returns on the next signal only. If the extraction has ended already, no further
        // one comes and the wait would run into its timeout, so the spy's count is looked at
        // first.
        QVERIFY(!finished.isEmpty() || finished.wait(conversionTimeout));
    };

    int idx = 0;
    QVERIFY(!controller->HandlePdf(idx, false));
    QTRY_COMPARE_WITH_TIMEOUT(finished.count(), 1, conversionTimeout);
    // Objects scheduled with deleteLater are destroyed now, so the checks below run on what is
    // left after the clean-up.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    QCOMPARE(m_list.entries, listFrom({"book.pdf", "book.pdf p. 001.jpg", "book.pdf p. 002.jpg",
                                       "book.pdf p. 003.jpg"}));
    QVERIFY(!controller->PdfThreadRunning());
    QVERIFY(!controller->PdfProgressDlg());
    // The next PDF can be extracted.
    QVERIFY(PdfFixture::WritePdf(path(QStringLiteral("next.pdf")), 1));
    m_list.entries.append(path(QStringLiteral("next.pdf")));
    m_list.onShow = nullptr;
    // The PDF and its three pages occupy 0 to 3, so the entry just appended has index 4.
    int nextIdx = 4;
    QVERIFY(!controller->HandlePdf(nextIdx, false));
    // The spy goes on counting from the first extraction, hence 2.
    QTRY_COMPARE_WITH_TIMEOUT(finished.count(), 2, conversionTimeout);
    QCOMPARE(m_list.entries.last(), path(QStringLiteral("next.pdf p. 001.jpg")));
}

void tst_PdfController::laterVisitsJumpToTheFirstPage() {
    // Empty files will do: the pages exist already, so the controller moves to them and does not
    // extract.
    touch({"a.jpg", "book.pdf", "book.pdf p. 001.jpg", "book.pdf p. 002.jpg", "z.jpg"});
    m_list.entries =
        listFrom({"a.jpg", "book.pdf", "book.pdf p. 001.jpg", "book.pdf p. 002.jpg", "z.jpg"});
    auto controller = makeController(m_library);

    int next = 1;
    // Going forward, the PDF entry at 1 is replaced by its first page at 2. True tells the caller
    // to go to the index as adjusted.
    QVERIFY(controller->HandlePdf(next, false));
    QCOMPARE(next, 2);
    int previous = 1;  // Previous from page 001 lands on the PDF entry: skip it
    QVERIFY(controller->HandlePdf(previous, true));
    QCOMPARE(previous, 0);
    int image = 4;
    // An entry that is not a PDF passes through with its index unchanged.
    QVERIFY(controller->HandlePdf(image, false));
    QCOMPARE(image, 4);
    QVERIFY(!controller->PdfThreadRunning());
    // Still the five files made above: nothing was extracted.
    QCOMPARE(filesOnDisk().size(), 5);
}

void tst_PdfController::deleteCommandTakesOnlyExtractedPages() {
    // The names probe the edges of the rule. The SCAN files show that upper and lower case do not
    // matter, "x.pdf photo.jpg" starts like a page but lacks the page number, and "gone.pdf p.
    // 001.jpg" looks like a page although its PDF is not there. The last two must survive.
    const QStringList names{"a.jpg",
                            "book.pdf",
                            "book.pdf p. 001.jpg",
                            "book.pdf p. 002.jpg",
                            "SCAN.PDF",
                            "SCAN.PDF P. 001.JPG",
                            "x.pdf",
                            "x.pdf photo.jpg",
                            "gone.pdf p. 001.jpg"};
    touch(names);
    m_list.entries = listFrom(names);
    m_list.current = path(QStringLiteral("book.pdf p. 002.jpg"));
    auto controller = makeController(m_library);

    // Refusing comes first, while there is still something to delete, and must leave the list
    // untouched.
    m_answer = QMessageBox::No;
    controller->actDeletePdfImages()->trigger();
    QCOMPARE(m_messages.size(), 1);
    QCOMPARE(m_messages[0].caption, QStringLiteral("Delete extracted pdf images"));
    QCOMPARE(m_messages[0].text, QStringLiteral("Are you really sure?"));
    QCOMPARE(m_list.entries, listFrom(names));

    m_answer = QMessageBox::Yes;
    controller->actDeletePdfImages()->trigger();
    const QStringList kept{"a.jpg", "book.pdf",        "SCAN.PDF",
                           "x.pdf", "x.pdf photo.jpg", "gone.pdf p. 001.jpg"};
    QCOMPARE(m_list.entries, listFrom(kept));
    QStringList keptSorted = kept;
    // The folder is read in name order, the list is in its own. Both sorts compare by character
    // code, so SCAN.PDF comes before a.jpg.
    keptSorted.sort();
    QCOMPARE(filesOnDisk(), keptSorted);
    // The picture shown, page 002, was among those deleted, and this is announced once although
    // several files went.
    QCOMPARE(m_list.currentRemoved, 1);
}

void tst_PdfController::deleteAfterLastImage_data() {
    QTest::addColumn<bool>("setting");
    QTest::addColumn<QString>("current");
    QTest::addColumn<int>("next");
    QTest::addColumn<int>("newNext");
    QTest::addColumn<QStringList>("left");
    QTest::addColumn<QString>("target");
    // The indexes in the rows refer to this order, so the same list in the test function has to
    // match it.
    const QStringList all{
        "a.jpg", "book.pdf", "book.pdf p. 001.jpg", "book.pdf p. 002.jpg", "book.pdf p. 003.jpg",
        "z.jpg"};
    // Three entries in front of index 5 disappear, so the target moves to 5 - 3 = 2 and is still
    // z.jpg.
    QTest::newRow("from the last page") << true << "book.pdf p. 003.jpg" << 5 << 2
                                        << QStringList{"a.jpg", "book.pdf", "z.jpg"} << "z.jpg";
    // Page 3 is still to come, so leaving page 2 deletes nothing and the index stays.
    QTest::newRow("from page 2") << true << "book.pdf p. 002.jpg" << 4 << 4 << all
                                 << "book.pdf p. 003.jpg";
    QTest::newRow("setting off") << false << "book.pdf p. 003.jpg" << 5 << 5 << all << "z.jpg";
}

void tst_PdfController::deleteAfterLastImage() {
    QFETCH(bool, setting);
    QFETCH(QString, current);
    QFETCH(int, next);
    QFETCH(int, newNext);
    QFETCH(QStringList, left);
    QFETCH(QString, target);
    const QStringList all{
        "a.jpg", "book.pdf", "book.pdf p. 001.jpg", "book.pdf p. 002.jpg", "book.pdf p. 003.jpg",
        "z.jpg"};
    touch(all);
    m_list.entries = listFrom(all);
    m_list.current = path(current);
    m_settings.afterLast = setting;
    auto controller = makeController(m_library);

    // next is passed by reference and adjusted for the entries removed in front of it.
    controller->DeleteAfterLastImage(m_list.current, next);
    QCOMPARE(next, newNext);
    QCOMPARE(m_list.entries, listFrom(left));
    // The command still moves on to the entry it was heading for.
    QCOMPARE(m_list.entries.at(next), path(target));
    QCOMPARE(filesOnDisk().size(), int(left.size()));
}

void tst_PdfController::deleteOnChangeOfFolder() {
    const QStringList names{"book.pdf", "book.pdf p. 001.jpg", "x.pdf photo.jpg"};
    touch(names);
    m_list.entries = listFrom(names);
    m_list.current = path(QStringLiteral("book.pdf p. 001.jpg"));
    auto controller = makeController(m_library);

    m_settings.afterFolderChange = false;
    // The folder differs here but the setting is off; the next call has the setting on but stays
    // in the folder. Both must leave the files alone, so the last call, where both conditions
    // hold, still finds something to delete.
    controller->DeleteAfterDirectoryChange(QStringLiteral("/elsewhere/img.jpg"));
    QCOMPARE(filesOnDisk().size(), 3);
    m_settings.afterFolderChange = true;
    controller->DeleteAfterDirectoryChange(path(QStringLiteral("x.pdf photo.jpg")));
    QCOMPARE(filesOnDisk().size(), 3);  // same folder
    controller->DeleteAfterDirectoryChange(QStringLiteral("/elsewhere/img.jpg"));
    QCOMPARE(filesOnDisk(), (QStringList{"book.pdf", "x.pdf photo.jpg"}));
    QCOMPARE(m_list.entries, listFrom({"book.pdf", "x.pdf photo.jpg"}));
}

void tst_PdfController::deletionsRefusedWhileExtracting() {
    // Forty pages give the interpreter enough work for the checks below to take place during the
    // extraction.
    QVERIFY(PdfFixture::WritePdf(path(QStringLiteral("long.pdf")), 40));
    const QStringList earlier{"old.pdf", "old.pdf p. 001.jpg", "old.pdf p. 002.jpg"};
    touch(earlier);
    m_list.entries = listFrom(QStringList{"long.pdf"} + earlier);
    m_list.current = path(QStringLiteral("old.pdf p. 002.jpg"));
    // With both settings on, a switched-off setting cannot be the reason that the earlier pages
    // stay.
    m_settings.afterLast = true;
    m_settings.afterFolderChange = true;
    auto controller = makeController(m_library);
    QSignalSpy finished(controller.get(), &PdfController::PdfExtractionFinished);

    int idx = 0;
    QVERIFY(!controller->HandlePdf(idx, false));
    QVERIFY(controller->PdfThreadRunning());
    QVERIFY(!controller->actDeletePdfImages()->isEnabled());
    QVERIFY(!controller->DeleteAllImagesExtractedFromPdf());
    int next = 3;
    controller->DeleteAfterLastImage(m_list.current, next);
    // Nothing was removed, so the target index must not move either.
    QCOMPARE(next, 3);
    // The user turns to another folder while the pages are rendered.
    controller->DeleteAfterDirectoryChange(QStringLiteral("/elsewhere/img.jpg"));
    // Checked before the list is exchanged, because the exchange alone says nothing about the
    // files.
    for (const QString& name : earlier) {
        QVERIFY2(QFileInfo::exists(path(name)), qPrintable(name));
    }
    const QStringList otherFolder{QStringLiteral("/elsewhere/img.jpg")};
    // The list now belongs to another folder, so pages that arrive later must not be inserted into
    // it.
    m_list.entries = otherFolder;
    m_list.folder = QStringLiteral("/elsewhere");

    QTRY_COMPARE_WITH_TIMEOUT(finished.count(), 1, conversionTimeout);
    QCOMPARE(m_list.entries, otherFolder);
    // Whether the first page is shown depends on how far the extraction had got at the change of
    // folder; both outcomes pass.
    QVERIFY(m_list.shown.isEmpty() || m_list.shown == QStringList{path("long.pdf p. 001.jpg")});
    // Leaving the folder does not stop the extraction: the last page is written all the same.
    QVERIFY(QFileInfo::exists(path(QStringLiteral("long.pdf p. 040.jpg"))));
    QVERIFY(controller->actDeletePdfImages()->isEnabled());
}

void tst_PdfController::listReadAgainDuringExtraction() {
    QVERIFY(PdfFixture::WritePdf(path(QStringLiteral("long.pdf")), 40));
    m_list.entries = listFrom({"long.pdf"});
    auto controller = makeController(m_library);
    QSignalSpy finished(controller.get(), &PdfController::PdfExtractionFinished);
    int idx = 0;
    QVERIFY(!controller->HandlePdf(idx, false));
    // Waits for the second page so that the folder is read in the middle of the extraction, with
    // 38 pages or fewer still to follow it.
    QTRY_VERIFY_WITH_TIMEOUT(controller->PdfCurPage() >= 2, conversionTimeout);
    // The folder is read again while pages are still coming: those on disk are listed.
    m_list.entries = listFrom(filesOnDisk());
    QTRY_COMPARE_WITH_TIMEOUT(finished.count(), 1, conversionTimeout);

    QStringList expected{QStringLiteral("long.pdf")};
    for (int page = 1; page <= 40; ++page) {
        // The name comes from the program's own function; fileName() strips any folder, as
        // listFrom adds the path itself.
        expected.append(QFileInfo(PdfPageFileName(QStringLiteral("long.pdf"), page)).fileName());
    }
    // Compares the complete list, so a page entered twice, left out or put in the wrong place
    // shows up.
    QCOMPARE(m_list.entries, listFrom(expected));
}

void tst_PdfController::damagedPdfWarnsAndDeletesNothing() {
    QVERIFY(PdfFixture::WriteDamagedPdf(path(QStringLiteral("broken.pdf")), "garbage"));
    const QStringList others{"a.jpg", "book.pdf", "book.pdf p. 001.jpg"};
    touch(others);
    m_list.entries = listFrom({"a.jpg", "broken.pdf", "book.pdf", "book.pdf p. 001.jpg"});
    m_list.current = path(QStringLiteral("a.jpg"));
    // Even with deletion switched on, a failed extraction must not cost the user the pages of
    // another PDF.
    m_settings.afterLast = true;
    auto controller = makeController(m_library);
    QSignalSpy finished(controller.get(), &PdfController::PdfExtractionFinished);
    const QStringList before = m_list.entries;

    int idx = 1;
    QVERIFY(!controller->HandlePdf(idx, false));
    QTRY_COMPARE_WITH_TIMEOUT(finished.count(), 1, conversionTimeout);
    QCOMPARE(m_messages.size(), 1);
    QCOMPARE(m_messages[0].caption, QStringLiteral("Pdf conversion"));
    QVERIFY(m_messages[0].text.contains(QStringLiteral("Error code: ")));
    // No page could be shown, so the controller returns to the picture that was there before.
    QCOMPARE(m_list.reselects, 1);
    QVERIFY(m_list.shown.isEmpty());
    QCOMPARE(m_list.entries, before);
    // The failed conversion must leave no partial page files behind either.
    QCOMPARE(filesOnDisk(),
             (QStringList{"a.jpg", "book.pdf", "book.pdf p. 001.jpg", "broken.pdf"}));
    QVERIFY(!controller->PdfThreadRunning());
}

void tst_PdfController::withoutGhostscript() {
    // No library of this name exists, so the search for Ghostscript finds nothing.
    GhostscriptLibrary absent({QStringLiteral("libgs-absent-for-test.so.99")});
    touch({"book.pdf"});
    m_list.entries = listFrom({"book.pdf"});
    auto controller = makeController(absent);

    QVERIFY(!controller->PdfSupported());
    QVERIFY(!controller->InitPdfSupport());
    // Without Ghostscript the commands are hidden, not just disabled.
    QVERIFY(!controller->actPdf75dpi()->isVisible());
    QVERIFY(!controller->actDeletePdfImages()->isVisible());
    QVERIFY(!controller->OpenPdfAllowed());
    // One message in all, although InitPdfSupport has run twice by now.
    QCOMPARE(m_messages.size(), 1);
    QCOMPARE(m_messages[0].caption, QStringLiteral("Pdf conversion"));
    QVERIFY(m_messages[0].text.startsWith(
        QStringLiteral("Ghostscript 32 bits is not installed on your computer.")));
    int idx = 0;
    QVERIFY(!controller->HandlePdf(idx, false));
    QVERIFY(!controller->PdfThreadRunning());
    QCOMPARE(filesOnDisk(), QStringList{"book.pdf"});
}

void tst_PdfController::libraryThatFailsToLoad() {
    // zlib is a real library without Ghostscript's functions. It can be found, unlike the name in
    // withoutGhostscript, so the failure shows only when an extraction is to start.
    GhostscriptLibrary notGhostscript({QStringLiteral("libz.so.1")});
    touch({"a.jpg", "book.pdf"});
    m_list.entries = listFrom({"a.jpg", "book.pdf"});
    m_list.current = path(QStringLiteral("a.jpg"));
    auto controller = makeController(notGhostscript);

    int idx = 1;
    QVERIFY(!controller->HandlePdf(idx, false));
    QCOMPARE(m_messages.size(), 1);
    QCOMPARE(m_messages[0].caption, QStringLiteral("Pdf conversion"));
    QCOMPARE(m_messages[0].text, QStringLiteral("Failed to load GhostScript!"));
    // The failed start must be undone completely: a thread or dialog still counted as running
    // would keep the program from closing.
    QVERIFY(!controller->PdfThreadRunning());
    QVERIFY(!controller->PdfProgressDlg());
    QVERIFY(controller->CanClose());
}

void tst_PdfController::resolutionCommands() {
    auto controller = makeController(m_library);
    // 75 is the resolution SettingsStandIn starts with, so its command is checked without having
    // been chosen.
    QVERIFY(controller->actPdf75dpi()->isChecked());
    controller->actPdf300dpi()->trigger();
    QCOMPARE(m_settings.resolution, 300);
    QVERIFY(!controller->actPdf75dpi()->isChecked());
    QVERIFY(!controller->actPdf150dpi()->isChecked());
    QVERIFY(controller->actPdf300dpi()->isChecked());
    controller->actPdf300dpi()->trigger();  // choosing it again keeps its check
    QVERIFY(controller->actPdf300dpi()->isChecked());
    m_settings.resolution = 200;  // from the options dialog
    // The controller does not notice a change made directly in the settings and has to be told. No
    // command stands for 200 dpi, so none may stay checked.
    controller->UpdatePdfResolution();
    for (QAction* action :
         {controller->actPdf75dpi(), controller->actPdf150dpi(), controller->actPdf300dpi()}) {
        QVERIFY(!action->isChecked());
    }
}

void tst_PdfController::progressDialogCannotBeClosed() {
    TPellProgressDialog dialog;
    dialog.show();
    QVERIFY(QTest::qWaitForWindowExposed(&dialog));
    QCOMPARE(dialog.TimeLeftText(), QStringLiteral("Unknown"));
    // close() returns false when the dialog refuses. Escape is tried separately because QDialog
    // handles that key by rejecting, which hides the dialog without a close.
    QVERIFY(!dialog.close());
    QTest::keyClick(&dialog, Qt::Key_Escape);
    QVERIFY(dialog.isVisible());

    dialog.SetMax(10);
    dialog.SetPosition(5);
    // The timer has not been started, so no time has been spent; with half the work done, the
    // estimate of what is left is zero rather than "Unknown".
    QCOMPARE(dialog.TimeLeftText(), QStringLiteral("0:00:00"));
    dialog.StartTimer();
    // The text stays at one second long enough for the repeated comparison to meet it; 3000 ms
    // leaves room for a slow machine.
    QTRY_COMPARE_WITH_TIMEOUT(dialog.TimeSpentText(), QStringLiteral("0:00:01"), 3000);
}

void tst_PdfController::durationFormat_data() {
    QTest::addColumn<qint64>("ms");
    QTest::addColumn<QString>("text");
    QTest::newRow("zero") << qint64(0) << "0:00:00";
    // Parts of a second are cut off, not rounded: 999 ms is still 0.
    QTest::newRow("under a second") << qint64(999) << "0:00:00";
    // 12 * 60 + 5 = 725 seconds; minutes and seconds are padded to two digits, hours are not.
    QTest::newRow("minutes and seconds") << qint64((12 * 60 + 5) * 1000) << "0:12:05";
    // Hours do not wrap into days: 27 * 3600 + 61 seconds gives 27:01:01.
    QTest::newRow("hours") << qint64((27 * 3600 + 60 + 1) * 1000) << "27:01:01";
    // The system clock can be set back during an extraction; a negative span is shown as zero.
    QTest::newRow("negative clock step") << qint64(-5000) << "0:00:00";
}

void tst_PdfController::durationFormat() {
    QFETCH(qint64, ms);
    QFETCH(QString, text);
    QCOMPARE(TPellProgressDialog::FormatDuration(ms), text);
}

// The dialog and the actions need a QApplication, so this test requires a platform that can show
// windows.
QTEST_MAIN(tst_PdfController)
#include "tst_PdfController.moc"
