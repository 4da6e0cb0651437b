// The transcription loop on the real main window, with a folder of generated pages: the
// list in natural order, the image following Enter and word wraps, F6 and F5 with their
// paired texts, pages of a multi-page TIFF, left and right pages, the highlighter at the
// end of the image, the zoom by wheel and its limits, the adjustment commands, and the
// prefetched neighbour changed on disk.
#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QMenu>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTest>
#include <QTextEdit>

#include "ImageOrientation.h"
#include "IniFile.h"
#include "MessageBoxAnswerer.h"
#include "PageDecoder.h"
#include "QuilIniConverter.h"
#include "TCommandRegistry.h"
#include "TFollowTypingFilter.h"
#include "TImageCommands.h"
#include "TImageNavigator.h"
#include "TMainForm.h"
#include "TPellImgView.h"
#include "TPellRangeBar.h"
#include "TPictFileCombo.h"
#include "TRecentFiles.h"
#include "TTextDocumentController.h"

// Qt Test runs init() before each test slot, so a test begins with an empty page folder and its
// own settings place. A test writes its images with page(), opens the main window with start(),
// and then drives it through the navigator, the commands or simulated keys and mouse events. What
// the view shows, what the settings hold and what lies on disk are checked against each other,
// since a page change has to keep all three in step.
class tst_TranscriptionLoop : public QObject {
    Q_OBJECT
private slots:
    // In test mode QStandardPaths returns separate test locations, so a run does not read or write
    // the settings of the person running it.
    void initTestCase() { QStandardPaths::setTestModeEnabled(true); }
    void init();
    void naturalOrderEnterAndNextPrevious();
    void unreadableNextImageKeepsTextWithShownImage();
    void repeatedNextAndPreviousMovePastUnreadableImages();
    void multiPageTiffEntries();
    void tiffPagesStayListedAfterMovingOn();
    void reopenListsOnlyTextsThatExist();
    void showHighlighterCommandTogglesTheBand();
    void narrowPageStandsInTheMiddleAndBandStaysOnIt();
    void imageMenuHasNoBlankOrRepeatedItems();
    void leftAndRightPagesAlternate();
    void cancelledChangeKeepsPageSide();
    void highlighterMovesWhenImageReachesItsEnd();
    void wheelZoomsAboutMouseAndLimits();
    void moveOnWrap();
    void adjustmentCommands();
    void prefetchedImageChangedOnDisk();
    void highlighterHandledWithTheMouse();
    void restartRestoresPositionAndBand();
    void ctrlAltKeysDriveImageFromEditor();
    void highlighterSettingsBelongToProject();
    void closingTheImage();

private:
    IniLocation locate();
    std::unique_ptr<TMainForm> start();
    // The default size is taller than the 800 pixel window, so at 100 % there is room to scroll. A
    // call with a name already used overwrites that file.
    QString page(const QString& name, QSize size = {1200, 3000}, QColor colour = Qt::white);
    QAction* action(TMainForm& w, const char* name) {
        return w.Commands()->Action(QLatin1String(name));
    }

    // Replaced by init(), which deletes the folder of the test before. The windows are local to
    // the test methods, so they are gone before their folder is.
    std::unique_ptr<QTemporaryDir> m_dir;
    QString m_pages;
};

void tst_TranscriptionLoop::init() {
    m_dir = std::make_unique<QTemporaryDir>();
    m_pages = m_dir->filePath(QStringLiteral("pages"));
    QDir().mkpath(m_pages);
}

// Both folders lie inside m_dir, so calls within one test lead to the same ini file. The restart
// test depends on this: it calls locate() itself and start() calls it again.
IniLocation tst_TranscriptionLoop::locate() {
    IniLocatorInput in;
    in.appDataFolder = m_dir->filePath(QStringLiteral("config"));
    in.programFolder = m_dir->filePath(QStringLiteral("program"));
    in.language = QStringLiteral("en");
    return LocateIniFile(in).location;
}

// Draws dark rows at y = 10, 35, 60 and so on, leaving a margin of 40 pixels at the left and right
// in the plain colour. The distance of 25 equals the step that start() sets for Enter, so one
// Enter moves the image by one row.
QString tst_TranscriptionLoop::page(const QString& name, QSize size, QColor colour) {
    QImage image(size, QImage::Format_RGB32);
    // A QImage made from a size has uninitialised pixels, so the fill has to come before the
    // stripes.
    image.fill(colour);
    // Text-like stripes, one every 25 pixels.
    for (int y = 10; y < size.height(); y += 25)
        for (int x = 40; x < size.width() - 40; ++x)
            image.setPixel(x, y, qRgb(20, 20, 20));
    const QString path = QDir(m_pages).filePath(name);
    image.save(path, "PNG");
    return path;
}

// Opens the main window with settings the tests can count on, and returns nullptr when the window
// does not appear in time; callers check the result before using it. A test that needs other
// settings changes them afterwards, before it opens an image.
std::unique_ptr<TMainForm> tst_TranscriptionLoop::start() {
    auto w = std::make_unique<TMainForm>(locate(), CommandLineOptions{});
    TSettingsManager* s = w->GlobalSettings();
    // With this setting an image has a text of its own beside it: p1.png goes with p1.rtf.
    s->SetEachPhotoApart(true);
    // Changing the image saves the text without a question. cancelledChangeKeepsPageSide() turns
    // this off to get the message box.
    s->SetSaveDontAsk(true);
    // Enter moves the image and a word wrap does not, so a test that counts steps has one source
    // of movement. moveOnWrap() swaps the two.
    s->SetMoveOnEnter(true);
    s->SetMoveOnWrap(false);
    s->SetNumPixels2Move(25);
    s->SetZoomStep(10);
    s->SetDefVertScrollPos(0);
    // The image pane takes most of the window; the editor the rest. The window's place is
    // the stored one, wide enough for the tool bars in their rows.
    s->SetPanel1Height(480);
    // The list's element type is deduced from the first entry, which is why that one spells out
    // std::pair; the other braces are converted to it.
    for (const auto& [key, value] : {std::pair{"WindowLeft", 0},
                                     {"WindowTop", 0},
                                     {"WindowWidth", 1000},
                                     {"WindowHeight", 800}})
        w->IniStorageRef().WriteInteger(QLatin1String(key), value);
    w->show();
    if (!QTest::qWaitForWindowExposed(w.get()))
        return nullptr;
    // Keyboard focus takes effect in the active window only, and several tests move the focus
    // between the editor, the zoom field and the image.
    w->activateWindow();
    return w;
}

// p10 is written before p2, and plain text order would also put p10.png ahead of p2.png. Only an
// order that compares the numbers gives 1, 2, 10.
void tst_TranscriptionLoop::naturalOrderEnterAndNextPrevious() {
    const QString p1 = page(QStringLiteral("p1.png"));
    page(QStringLiteral("p10.png"));
    const QString p2 = page(QStringLiteral("p2.png"));
    auto w = start();
    QVERIFY(w);
    TImageNavigator* nav = w->ImageNavigator();
    nav->OpenPicture(p1);
    QCOMPARE(w->ImgView()->LastFile(), p1);
    QStringList items;
    for (int i = 0; i < nav->PictFileCombo()->count(); ++i)
        items << nav->PictFileCombo()->itemText(i);
    QCOMPARE(items, (QStringList{"p1.png", "p2.png", "p10.png"}));

    QTextEdit* editor = w->Editor();
    editor->setFocus();
    const int start = w->ImgView()->VertImagePos();
    for (const char* line : {"First line", "second line", "third line"}) {
        QTest::keyClicks(editor, QLatin1String(line));
        QTest::keyClick(editor, Qt::Key_Return);
    }
    // Three lines ended with Enter, at 25 pixels each, make 75.
    QCOMPARE(w->ImgView()->VertImagePos(), start + 75);
    // Shift+Enter does not move the image.
    QTest::keyClick(editor, Qt::Key_Return, Qt::ShiftModifier);
    QCOMPARE(w->ImgView()->VertImagePos(), start + 75);

    // F6: the text of p1 is saved, p2 is shown with its own new text.
    QTest::keyClick(editor, Qt::Key_F6);
    QCOMPARE(w->ImgView()->LastFile(), p2);
    const QString t1 = QDir(m_pages).filePath(QStringLiteral("p1.rtf"));
    QVERIFY(QFile::exists(t1));
    // The text's path is settled as soon as the image is shown, although p2.rtf need not exist
    // yet.
    QCOMPARE(w->TextDocument()->EditFile(), QDir(m_pages).filePath(QStringLiteral("p2.rtf")));
    QVERIFY(editor->toPlainText().isEmpty());
    QCOMPARE(nav->PictFileCombo()->currentText(), QStringLiteral("p2.png"));
    // The percentage is cut off, not rounded: 2 of 3 is 66.67, shown as 66.
    QCOMPARE(nav->PictFileCombo()->toolTip(),
             QStringLiteral("%1\nwidth x height: 1200x3000\nImage 2 of 3 (66%)").arg(p2));
    // Typing gives the second page something to save; without it the check for p2.rtf after F5
    // would fail, as pages left untouched get no text file.
    QTest::keyClicks(editor, QStringLiteral("page two"));

    // F5: back to the first text.
    QTest::keyClick(editor, Qt::Key_F5);
    QCOMPARE(w->ImgView()->LastFile(), p1);
    QCOMPARE(w->TextDocument()->EditFile(), t1);
    // Only the beginning is compared, because the text goes on with the third line and the empty
    // lines made by the last Enter and Shift+Enter.
    QVERIFY(editor->toPlainText().startsWith(QLatin1String("First line\nsecond line")));
    QVERIFY(QFile::exists(QDir(m_pages).filePath(QStringLiteral("p2.rtf"))));

    // Previous on the first entry changes nothing.
    nav->PrevPictActnExecute();
    QCOMPARE(w->ImgView()->LastFile(), p1);
}

// A failed load must leave the image, the stored file name, the text and the list selection all at
// p1. If one of them moved on alone, what is typed next would be saved under the wrong page.
void tst_TranscriptionLoop::unreadableNextImageKeepsTextWithShownImage() {
    const QString p1 = page(QStringLiteral("p1.png"));
    QFile broken(QDir(m_pages).filePath(QStringLiteral("p2.png")));
    QVERIFY(broken.open(QIODevice::WriteOnly));
    // The eight signature bytes of a PNG are right and what follows is not a valid chunk, so the
    // file looks like an image by name and beginning but cannot be decoded.
    broken.write("\x89PNG\r\n\x1a\n damaged");
    broken.close();
    auto w = start();
    QVERIFY(w);
    w->ImageNavigator()->OpenPicture(p1);
    QTest::keyClicks(w->Editor(), QStringLiteral("kept with p1"));
    // The answerer has to exist before the command runs: the message box is modal and would
    // otherwise wait for a click.
    MessageBoxAnswerer answerer({QMessageBox::Ok});
    w->ImageNavigator()->NextPictActnExecute();
    // QCOMPARE wants the same type on both sides, hence the size_t.
    QCOMPARE(answerer.seen().size(), size_t(1));
    QCOMPARE(answerer.seen().front().caption, QStringLiteral("Open Image"));
    QVERIFY(answerer.seen().front().text.startsWith(
        QStringLiteral("Cannot load image %1.\n").arg(QDir(m_pages).filePath("p2.png"))));
    // The shown image and the text still belong together.
    QCOMPARE(w->ImgView()->LastFile(), p1);
    QCOMPARE(w->GlobalSettings()->PictFile(), p1);
    QCOMPARE(w->TextDocument()->EditFile(), QDir(m_pages).filePath(QStringLiteral("p1.rtf")));
    QCOMPARE(w->Editor()->toPlainText(), QStringLiteral("kept with p1"));
    QCOMPARE(w->ImageNavigator()->PictFileCombo()->currentText(), QStringLiteral("p1.png"));
}

void tst_TranscriptionLoop::multiPageTiffEntries() {
    const QString a = page(QStringLiteral("a.png"), {400, 400});
    const QString b = QDir(m_pages).filePath(QStringLiteral("b.tif"));
    QVERIFY(QFile::copy(QStringLiteral(QUILLAN_TEST_DATA "/imageformats/tiff-3pages.tif"), b));
    const QString c = page(QStringLiteral("c.png"), {400, 400});
    auto w = start();
    QVERIFY(w);
    TImageNavigator* nav = w->ImageNavigator();
    nav->OpenPicture(b);
    QStringList items;
    for (int i = 0; i < nav->PictFileCombo()->count(); ++i)
        items << nav->PictFileCombo()->itemText(i);
    QCOMPARE(items,
             (QStringList{"a.png", "b.tif [p. 001]", "b.tif [p. 002]", "b.tif [p. 003]", "c.png"}));
    nav->NextPictActnExecute();
    QCOMPARE(w->ImgView()->CurrentPage(), 2);
    QCOMPARE(nav->PictFileCombo()->currentIndex(), 2);
    nav->NextPictActnExecute();
    QCOMPARE(w->ImgView()->CurrentPage(), 3);
    // The page number is kept in the settings as well as in the view, since the file name alone
    // does not tell which TIFF page is shown.
    QCOMPARE(w->GlobalSettings()->CurrentImagePage(), 3);
    nav->NextPictActnExecute();
    QCOMPARE(w->ImgView()->LastFile(), c);

    // With the progress setting the closed field shows how far the list has come: the
    // last of three entries fills the field with the green bar.
    w->GlobalSettings()->SetShowImageProgress(true);
    w->ApplyImageSettings();
    // grab() paints the field into a pixmap, so the bar can be checked by colour. The middle pixel
    // is green only if the bar reaches at least half way.
    const QImage field = nav->PictFileCombo()->grab().toImage();
    const QRgb middle = field.pixel(field.width() / 2, field.height() / 2);
    QVERIFY2(qGreen(middle) > 200 && qRed(middle) < 100, qPrintable(QColor(middle).name()));
    // For a field 99 wide, the first of three entries gives a third, 33. The last gives 100, one
    // more than the width, so no gap is left at the right edge. With no selection in an empty list
    // the size is 0, and the count of 0 must not be divided by.
    QCOMPARE(TPictFileCombo::BarSize(99, 0, 3), 33);
    QCOMPARE(TPictFileCombo::BarSize(99, 2, 3), 100);
    QCOMPARE(TPictFileCombo::BarSize(99, -1, 0), 0);
    // The file a.png is needed in the folder, its path is not used.
    Q_UNUSED(a);
}

// The navigator has to count from the entry it tried last, not from the image shown. From p1 the
// first Next fails at p2 and p1 stays; the second must try p3 although p1 is still shown, and the
// third reaches p4. Counting from the shown image would try p2 again at each press. Previous is
// checked the same way from p4 back to p1.
void tst_TranscriptionLoop::repeatedNextAndPreviousMovePastUnreadableImages() {
    const QString p1 = page(QStringLiteral("p1.png"), {400, 400});
    for (const char* name : {"p2.png", "p3.png"}) {
        // The file object ends with each turn of the loop, which closes the file, so the bytes are
        // on disk before the navigator reads it.
        QFile broken(QDir(m_pages).filePath(QLatin1String(name)));
        QVERIFY(broken.open(QIODevice::WriteOnly));
        broken.write("\x89PNG\r\n\x1a\n damaged");
    }
    const QString p4 = page(QStringLiteral("p4.png"), {400, 400});
    auto w = start();
    QVERIFY(w);
    TImageNavigator* nav = w->ImageNavigator();
    nav->OpenPicture(p1);
    // Each press tries the entry after the one that failed at the press before; each
    // failure names its file.
    struct Press {
        // A pointer to the member function lets one table hold presses in both directions.
        void (TImageNavigator::*command)();
        const char* failing;  // nullptr: the press shows `shown` without a message
        QString shown;
    };
    const Press presses[] = {{&TImageNavigator::NextPictActnExecute, "p2.png", p1},
                             {&TImageNavigator::NextPictActnExecute, "p3.png", p1},
                             {&TImageNavigator::NextPictActnExecute, nullptr, p4},
                             {&TImageNavigator::PrevPictActnExecute, "p3.png", p4},
                             {&TImageNavigator::PrevPictActnExecute, "p2.png", p4},
                             {&TImageNavigator::PrevPictActnExecute, nullptr, p1}};
    for (const Press& press : presses) {
        // A new answerer for each press, so seen() holds the messages of this press alone.
        MessageBoxAnswerer answerer({QMessageBox::Ok});
        (nav->*press.command)();
        QCOMPARE(w->ImgView()->LastFile(), press.shown);
        QCOMPARE(w->GlobalSettings()->PictFile(), press.shown);
        if (!press.failing) {
            QVERIFY(answerer.seen().empty());
            continue;
        }
        QCOMPARE(answerer.seen().size(), size_t(1));
        QVERIFY2(answerer.seen().front().text.contains(
                     QDir(m_pages).filePath(QLatin1String(press.failing))),
                 qPrintable(answerer.seen().front().text));
    }
}

void tst_TranscriptionLoop::tiffPagesStayListedAfterMovingOn() {
    page(QStringLiteral("a.png"), {400, 400});
    const QString b = QDir(m_pages).filePath(QStringLiteral("b.tif"));
    QVERIFY(QFile::copy(QStringLiteral(QUILLAN_TEST_DATA "/imageformats/tiff-3pages.tif"), b));
    const QString c = page(QStringLiteral("c.png"), {400, 400});
    auto w = start();
    QVERIFY(w);
    TImageNavigator* nav = w->ImageNavigator();
    nav->OpenPicture(b);
    const QStringList listed = nav->Files();
    // One entry for a.png, three for the TIFF's pages and one for c.png.
    QCOMPARE(listed.size(), qsizetype(5));
    nav->PictFileComboClick(4);
    QCOMPARE(w->ImgView()->LastFile(), c);
    // The TIFF's pages are still listed while another image is shown...
    QCOMPARE(nav->Files(), listed);
    QCOMPARE(nav->PictFileCombo()->itemText(3), QStringLiteral("b.tif [p. 003]"));
    // ...so going back from the image after it shows its last page, and then the others.
    nav->PrevPictActnExecute();
    // Reaching page 3 first shows that Previous goes to the entry directly above c.png, not to the
    // file's first page.
    QCOMPARE(w->ImgView()->LastFile(), b);
    QCOMPARE(w->ImgView()->CurrentPage(), 3);
    nav->PrevPictActnExecute();
    QCOMPARE(w->ImgView()->CurrentPage(), 2);
}

// A text file comes into being only when there is something to save. The test walks from p1 over
// p2 to p3, types there, and goes back; that last step saves p3.rtf, the one entry expected in the
// recent files and in the reopen menu.
void tst_TranscriptionLoop::reopenListsOnlyTextsThatExist() {
    const QString p1 = page(QStringLiteral("p1.png"), {400, 400});
    page(QStringLiteral("p2.png"), {400, 400});
    page(QStringLiteral("p3.png"), {400, 400});
    auto w = start();
    QVERIFY(w);
    TImageNavigator* nav = w->ImageNavigator();
    nav->OpenPicture(p1);
    // Walking past pages without typing creates no text files...
    nav->NextPictActnExecute();
    nav->NextPictActnExecute();
    QTest::keyClicks(w->Editor(), QStringLiteral("third page"));
    // ...typing on one does, when the next image saves it.
    nav->PrevPictActnExecute();
    const QString t3 = QDir(m_pages).filePath(QStringLiteral("p3.rtf"));
    QVERIFY(QFile::exists(t3));
    QVERIFY(!QFile::exists(QDir(m_pages).filePath(QStringLiteral("p1.rtf"))));
    QCOMPARE(w->TextDocument()->RecentFiles().Items(), QStringList{t3});
    QCOMPARE(w->TextDocument()->ReopenMenu()->actions().size(), qsizetype(1));
}

void tst_TranscriptionLoop::showHighlighterCommandTogglesTheBand() {
    const QString p1 = page(QStringLiteral("p1.png"));
    auto w = start();
    QVERIFY(w);
    w->ImageNavigator()->OpenPicture(p1);
    QAction* show = action(*w, "actShowImageRuler");
    QVERIFY(!w->ImgView()->RulerVisible());
    // The command starts from a hidden band and is triggered three times: on, off, on. After each,
    // the view, the check mark and the stored setting must agree, so that the menu never shows a
    // state the image does not have.
    for (const bool shown : {true, false, true}) {
        show->trigger();
        QCOMPARE(w->ImgView()->RulerVisible(), shown);
        QCOMPARE(show->isChecked(), shown);
        QCOMPARE(w->GlobalSettings()->ImageHighlighterVisible(), shown);
    }
}

// The page is grey, not white, because brightening white would show no difference. At 50 % it is
// 300 pixels wide and narrower than the view, so it is centred, and the band must end at the
// page's edges instead of running across the whole view.
void tst_TranscriptionLoop::narrowPageStandsInTheMiddleAndBandStaysOnIt() {
    const QString p1 = page(QStringLiteral("p1.png"), {600, 3000}, QColor(160, 160, 160));
    auto w = start();
    QVERIFY(w);
    w->ImageNavigator()->OpenPicture(p1);
    TPellImgView* v = w->ImgView();
    w->GlobalSettings()->SetImageHighlighterStartOffset(100);
    w->GlobalSettings()->SetImageHighlighterHeight(60);
    action(*w, "actShowImageRuler")->trigger();
    QVERIFY(v->RulerVisible());
    // Five steps of 10 from 100 give 50 %.
    for (int i = 0; i < 5; ++i)
        action(*w, "actZoomOut")->trigger();
    QCOMPARE(v->Zoom(), 50);
    const int vw = v->viewport()->width();
    // More than 100 pixels to spare leaves over 50 on each side, so the sample points 10 pixels
    // from the view's edge and 10 from the page's edge both lie on the background.
    QVERIFY(vw > 300 + 100);
    QCOMPARE(v->Geometry().Offset().x(), (vw - 300) / 2.0);

    // The first call starts the rendering and may return a preview. Only the frame taken after the
    // wait is sure to come from the finished rendering.
    v->RenderFrame();
    v->WaitForRender();
    const QImage frame = v->RenderFrame();
    const int left = (vw - 300) / 2;
    // The band covers rows 100 to 160, so row 130 is inside it and row 400 well below. Each check
    // compares the two rows at the same x.
    const int bandRow = 130;
    const int plainRow = 400;
    // Beside the page the band leaves the background as it is...
    for (const int x : {10, left - 10, left + 300 + 10, vw - 10})
        QCOMPARE(QColor(frame.pixel(x, bandRow)), QColor(frame.pixel(x, plainRow)));
    // ...and brightens the page under it (left of the page's stripes).
    QVERIFY(qGray(frame.pixel(left + 10, bandRow)) > qGray(frame.pixel(left + 10, plainRow)));
}

void tst_TranscriptionLoop::imageMenuHasNoBlankOrRepeatedItems() {
    auto w = start();
    QVERIFY(w);
    QMenu* menu = w->Commands()->Menu(QStringLiteral("ImageMenu"));
    QVERIFY(menu);
    QStringList captions;
    for (QAction* a : menu->actions()) {
        // Separators have no caption and hidden items are not seen, so neither counts as blank or
        // repeated.
        if (a->isSeparator() || !a->isVisible())
            continue;
        // The & only marks the shortcut letter. Without removing it, two items that read the same
        // but have different shortcut letters would pass as different.
        const QString caption = QString(a->text()).remove(QLatin1Char('&'));
        QVERIFY2(!caption.isEmpty(), qPrintable(captions.join(QLatin1String(", "))));
        QVERIFY2(!captions.contains(caption), qPrintable(caption));
        captions << caption;
    }
}

void tst_TranscriptionLoop::leftAndRightPagesAlternate() {
    // At 100 % a page 2400 wide still has 1100 pixels right of position 1300, more than the 1000
    // pixel window, so neither start position is cut short by the end of the scroll range.
    const QString s1 = page(QStringLiteral("s1.png"), {2400, 1600});
    page(QStringLiteral("s2.png"), {2400, 1600});
    page(QStringLiteral("s3.png"), {2400, 1600});
    auto w = start();
    QVERIFY(w);
    TSettingsManager* s = w->GlobalSettings();
    s->SetHorPositioning(hptDiffEdgeLeftRight);
    s->SetHorStartPosLeft(100);
    s->SetHorStartPosRight(1300);
    s->SetIsLeftPage(true);
    w->ApplyImageSettings();
    w->ImageNavigator()->OpenPicture(s1);
    QCOMPARE(w->ImgView()->HorImagePos(), 100);
    w->ImageNavigator()->NextPictActnExecute();
    QVERIFY(!w->ImgView()->IsLeftPage());
    // The side is held in the view and in the settings; both have to turn with each page, or the
    // next start position would be taken from the wrong side.
    QVERIFY(!s->IsLeftPage());
    QCOMPARE(w->ImgView()->HorImagePos(), 1300);
    w->ImageNavigator()->NextPictActnExecute();
    QVERIFY(w->ImgView()->IsLeftPage());
    QCOMPARE(w->ImgView()->HorImagePos(), 100);
}

// Moving to another page turns the side, left to right or back. When the user cancels at the
// question about unsaved text, the side must turn back too; otherwise the pages after it would all
// open at the wrong edge.
void tst_TranscriptionLoop::cancelledChangeKeepsPageSide() {
    const QString s1 = page(QStringLiteral("s1.png"), {2400, 1600});
    page(QStringLiteral("s2.png"), {2400, 1600});
    page(QStringLiteral("s3.png"), {2400, 1600});
    page(QStringLiteral("s4.png"), {2400, 1600});
    auto w = start();
    QVERIFY(w);
    TSettingsManager* s = w->GlobalSettings();
    s->SetHorPositioning(hptDiffEdgeLeftRight);
    s->SetSaveDontAsk(false);
    s->SetIsLeftPage(true);
    w->ApplyImageSettings();
    w->ImageNavigator()->OpenPicture(s1);
    QVERIFY(s->IsLeftPage());
    // Without unsaved text there would be nothing to ask, and so nothing to cancel.
    QTest::keyClicks(w->Editor(), QStringLiteral("unsaved"));
    {
        MessageBoxAnswerer answerer({QMessageBox::Cancel});
        w->ImageNavigator()->NextPictActnExecute();
        QCOMPARE(answerer.seen().size(), size_t(1));
    }
    QCOMPARE(w->ImgView()->LastFile(), s1);
    QVERIFY(s->IsLeftPage());
    QVERIFY(w->ImgView()->IsLeftPage());
    // The list's odd-distance flip is undone the same way.
    {
        // Entry 3 is three pages from entry 0, an odd distance, so the side would change from left
        // to right. The text is still unsaved after the first cancel, which is why the question
        // comes again.
        MessageBoxAnswerer answerer({QMessageBox::Cancel});
        w->ImageNavigator()->PictFileComboClick(3);
    }
    QVERIFY(s->IsLeftPage());
    // The click had already chosen another entry, so the list has to return to the image still
    // shown.
    QCOMPARE(w->ImageNavigator()->PictFileCombo()->currentIndex(), 0);
}

// When the image cannot scroll further, Enter moves the highlighter down instead, by the same 25
// pixels, so the reader's line is still followed.
void tst_TranscriptionLoop::highlighterMovesWhenImageReachesItsEnd() {
    const QString p1 = page(QStringLiteral("p1.png"), {1200, 3000});
    page(QStringLiteral("p2.png"), {1200, 3000});
    auto w = start();
    QVERIFY(w);
    TSettingsManager* s = w->GlobalSettings();
    s->SetImageHighlighterVisible(true);
    s->SetImageHighlighterStartOffset(100);
    s->SetImageHighlighterHeight(40);
    s->SetRememberPictSettings(true);
    w->ApplyImageSettings();
    w->ImageNavigator()->OpenPicture(p1);
    TPellImgView* v = w->ImgView();
    QVERIFY(v->RulerVisible());
    QCOMPARE(v->RulerOffset(), 100);
    QCOMPARE(v->RulerHeight(), 40);
    v->VScrollEnd();
    const int end = v->VertImagePos();
    for (int i = 0; i < 3; ++i)
        QTest::keyClick(w->Editor(), Qt::Key_Return);
    QCOMPARE(v->VertImagePos(), end);
    // Three Enters from a start at 100: 100 + 3 x 25 = 175.
    QCOMPARE(v->RulerOffset(), 175);
    // Below the bottom it stops.
    for (int i = 0; i < 100; ++i)
        QTest::keyClick(w->Editor(), Qt::Key_Return);
    // A hundred more steps ask for 2500 pixels, far beyond the view. The band stops with its lower
    // edge on the view's bottom and stays fully visible.
    QCOMPARE(v->RulerOffset() + v->RulerHeight(), v->viewport()->height());
    // Its place and size go to the settings of the current scope before the next image.
    w->ImageNavigator()->NextPictActnExecute();
    QCOMPARE(s->ImageHighlighterHeight(), 40);
    // The band's last place is stored before the new image resets it; in the other order the start
    // offset of 100 would be stored here.
    QCOMPARE(s->ImageHighlighterOffset(), v->viewport()->height() - 40);
    // Each new image brings the band back to its start.
    QCOMPARE(v->RulerOffset(), 100);
}

void tst_TranscriptionLoop::wheelZoomsAboutMouseAndLimits() {
    const QString p1 = page(QStringLiteral("p1.png"), {1600, 2400});
    auto w = start();
    QVERIFY(w);
    w->ImageNavigator()->OpenPicture(p1);
    TPellImgView* v = w->ImgView();
    v->ScrollTo(200, 300);
    const QPoint mouse(120, 90);
    // The point under the mouse at 100 % is scroll position plus mouse position: (200 + 120, 300 +
    // 90) = (320, 390). At 110 % that point lies at (352, 429), so the view has to scroll to (232,
    // 339) to keep it under the mouse.
    const QPointF before = v->Geometry().ViewportToBitmap(mouse);
    // An angle delta of 120 is one notch of a usual wheel, and one notch with Ctrl is one zoom
    // step of 10.
    QWheelEvent wheel(mouse, v->viewport()->mapToGlobal(mouse), QPoint(), QPoint(0, 120),
                      Qt::NoButton, Qt::ControlModifier, Qt::NoScrollPhase, false);
    // sendEvent() delivers at once, so the new zoom can be read on the next line.
    QApplication::sendEvent(v->viewport(), &wheel);
    QCOMPARE(v->Zoom(), 110);
    const QPointF after = v->Geometry().ViewportToBitmap(mouse);
    QVERIFY(qAbs(after.x() - before.x()) < 0.01 && qAbs(after.y() - before.y()) < 0.01);
    QCOMPARE(w->ImageCommands()->ZoomCombo()->currentText(), QStringLiteral("110"));

    // A typed zoom: 333 joins the list in order, 1001 and 15 beep and keep the zoom.
    int beeps = 0;
    v->SetBeeper([&] { ++beeps; });
    QComboBox* zoom = w->ImageCommands()->ZoomCombo();
    zoom->setCurrentText(QStringLiteral("333"));
    w->ImageCommands()->HandleZoomComboClick();
    QCOMPARE(v->Zoom(), 333);
    // The typed value must have been sorted in between its neighbours, not added at the end.
    const int at = zoom->findText(QStringLiteral("333"));
    QCOMPARE(zoom->itemText(at - 1), QStringLiteral("300"));
    QCOMPARE(zoom->itemText(at + 1), QStringLiteral("400"));
    for (const char* bad : {"1001", "15"}) {
        zoom->setCurrentText(QLatin1String(bad));
        w->ImageCommands()->HandleZoomComboClick();
        // A refused value changes neither the zoom nor the list's field, which goes back from the
        // bad text to 333. The two refusals beep once each; the accepted 333 does not.
        QCOMPARE(v->Zoom(), 333);
        QCOMPARE(zoom->currentText(), QStringLiteral("333"));
    }
    QCOMPARE(beeps, 2);

    // Leaving the field applies a typed zoom too.
    zoom->setFocus();
    zoom->setCurrentText(QStringLiteral("120"));
    w->Editor()->setFocus();
    QTRY_COMPARE(v->Zoom(), 120);

    // Keys on the image: page and line steps, keypad + and - zoom by the step.
    v->setFocus();
    v->VScrollHome();
    QTest::keyClick(v, Qt::Key_PageDown);
    // A page step is the view's height less 15 pixels, so a strip of the former view stays
    // visible.
    QCOMPARE(v->VertImagePos(), v->viewport()->height() - 15);
    QTest::keyClick(v, Qt::Key_Home);
    QCOMPARE(v->VertImagePos(), 0);
    // The keypad modifier tells these keys from the + and - of the main keyboard.
    QTest::keyClick(v, Qt::Key_Plus, Qt::KeypadModifier);
    QCOMPARE(v->Zoom(), 130);
    QTest::keyClick(v, Qt::Key_Minus, Qt::KeypadModifier);
    QCOMPARE(v->Zoom(), 120);
}

// The image follows the caret's line only where typing or deleting changed the line. Moving the
// caret by arrow keys or the mouse, or replacing the whole text, also changes the line but must
// not scroll.
void tst_TranscriptionLoop::moveOnWrap() {
    const QString p1 = page(QStringLiteral("p1.png"));
    auto w = start();
    QVERIFY(w);
    TSettingsManager* s = w->GlobalSettings();
    s->SetMoveOnWrap(true);
    s->SetMoveOnEnter(false);
    w->ImageNavigator()->OpenPicture(p1);
    QTextEdit* editor = w->Editor();
    editor->setFocus();
    w->FollowTyping()->RecordCurrentLine();
    TPellImgView* v = w->ImgView();
    const int y0 = v->VertImagePos();
    // Type until the line wraps.
    // Measured in the font the typed text gets (a new text's own, not the widget's).
    const QFontMetrics fm(editor->currentFont());
    const int width = editor->viewport()->width();
    QString typed;
    // Stops when one more word would come within 10 pixels of the edge. So the text typed first
    // stays on one line, and the longer word "wrapping" goes over to the next.
    while (fm.horizontalAdvance(typed + QStringLiteral("word ")) < width - 10)
        typed += QStringLiteral("word ");
    QTest::keyClicks(editor, typed);
    QCOMPARE(v->VertImagePos(), y0);
    QTest::keyClicks(editor, QStringLiteral("wrapping"));
    // Eight more letters are typed, but the line changes once, so there is one step of 25.
    QCOMPARE(v->VertImagePos(), y0 + 25);
    // Arrows, clicks and Enter do not move it.
    QTest::keyClick(editor, Qt::Key_Up);
    QTest::keyClick(editor, Qt::Key_Down);
    QCOMPARE(v->VertImagePos(), y0 + 25);
    QTest::keyClick(editor, Qt::Key_End);
    QTest::keyClick(editor, Qt::Key_Return);
    // Enter does make a new line here, but moving on Enter is off in this test, and it must not be
    // taken for a wrap.
    QCOMPARE(v->VertImagePos(), y0 + 25);
    QTest::mouseClick(editor->viewport(), Qt::LeftButton, {}, QPoint(5, 5));
    QCOMPARE(v->VertImagePos(), y0 + 25);
    // Backspace joining the line back moves the image back up.
    QTest::keyClick(editor, Qt::Key_End, Qt::ControlModifier);
    QTest::keyClick(editor, Qt::Key_Backspace);
    // The caret returns from the line made by Enter to the one before, one step up: y0 + 25 - 25.
    QCOMPARE(v->VertImagePos(), y0);

    // The next image's text replaces this one: the caret jumps back, the image does not.
    page(QStringLiteral("p2.png"));
    // p2.png was made after the folder had been listed, so the list is filled again; F6 would
    // otherwise have no next entry.
    w->ImageNavigator()->FillPictList(m_pages);
    QTest::keyClicks(editor, QStringLiteral("x"));
    QTest::keyClick(editor, Qt::Key_F6);
    QCOMPARE(v->LastFile(), QDir(m_pages).filePath(QStringLiteral("p2.png")));
    QCOMPARE(v->VertImagePos(), 0);
    QTest::keyClicks(editor, QStringLiteral("y"));
    // The caret went from a later line to the first line of an empty text. Were the old line still
    // remembered, this first key would look like a jump upwards.
    QCOMPARE(v->VertImagePos(), 0);
}

void tst_TranscriptionLoop::adjustmentCommands() {
    const QString p1 = page(QStringLiteral("p1.png"), {600, 900}, QColor(200, 180, 160));
    auto w = start();
    QVERIFY(w);
    w->ImageNavigator()->OpenPicture(p1);
    TPellImgView* v = w->ImgView();
    const QImage original = v->Bitmap().copy();
    // Four quarter turns come back to the start, and the bitmap must equal the original pixel for
    // pixel, so turning loses nothing.
    for (int i = 0; i < 4; ++i)
        action(*w, "RotateRightActn")->trigger();
    QCOMPARE(v->Rotation(), rot0);
    QCOMPARE(v->Bitmap(), original);
    QVERIFY(action(*w, "NoRotationActn")->isChecked());
    action(*w, "Rot90Actn")->trigger();
    action(*w, "Rot270Actn")->trigger();
    QVERIFY(action(*w, "Rot270Actn")->isChecked());
    // The angle commands are absolute: 270 after 90 gives 270, not 360. The result equals three
    // quarter turns of the original.
    QCOMPARE(v->Bitmap(), ImageOrientation::RotatedClockwise(original, 3));

    action(*w, "InvertPictActn")->trigger();
    QVERIFY(v->Inverted());
    QVERIFY(!action(*w, "OriginalImageActn")->isChecked());
    // Brightness 45 and 160 are refused and the field shows the brightness again.
    QComboBox* bright = w->ImageCommands()->BrightnessCombo();
    // One value below the range and one above it. The field must not keep a text that differs from
    // the brightness in use.
    for (const char* text : {"45", "160"}) {
        bright->setCurrentText(QLatin1String(text));
        w->ImageCommands()->BrightnessComboChange();
        QCOMPARE(v->Brightness(), 100);
        QCOMPARE(bright->currentText(), QStringLiteral("100"));
    }
    bright->setCurrentText(QStringLiteral("120"));
    w->ImageCommands()->BrightnessComboChange();
    QCOMPARE(v->Brightness(), 120);

    action(*w, "OriginalImageActn")->trigger();
    QVERIFY(v->AllDefault());
    QCOMPARE(v->Bitmap(), original);
    QVERIFY(action(*w, "OriginalImageActn")->isChecked());
    QVERIFY(!action(*w, "InvertPictActn")->isChecked());
    QCOMPARE(bright->currentText(), QStringLiteral("100"));

    // F12 cycles the filter of the zoom's range; at 100 % a filter choice only beeps.
    QVERIFY(v->SetZoom(200));
    v->SetStretchFilter(sfMitchell);
    action(*w, "StretchFilterActn")->trigger();
    // Nearest comes after Mitchell in the cycle.
    QCOMPARE(v->StretchFilter(), sfNearest);
    // Above 100 % the filter in force is the view's StretchFilter, stored as
    // StretchFilterZoomedOut; below 100 % it is the ZoomedIn one in both places. The pairs must
    // not be mixed up, as each range remembers its own filter.
    QCOMPARE(w->GlobalSettings()->StretchFilterZoomedOut(), int(sfNearest));
    QVERIFY(action(*w, "actStretchNearest")->isChecked());
    QVERIFY(v->SetZoom(50));
    action(*w, "actStretchSpline")->trigger();
    QCOMPARE(v->StretchFilterZoomedIn(), sfSpline);
    QCOMPARE(w->GlobalSettings()->StretchFilterZoomedIn(), int(sfSpline));
}

// The neighbour is read ahead while p1 is shown and then replaced on disk by a picture of another
// size. If the copy read ahead were used without a check, the view would show 800 x 1000.
void tst_TranscriptionLoop::prefetchedImageChangedOnDisk() {
    const QString p1 = page(QStringLiteral("p1.png"), {800, 1000});
    const QString p2 = page(QStringLiteral("p2.png"), {800, 1000});
    auto w = start();
    QVERIFY(w);
    w->ImageNavigator()->OpenPicture(p1);
    w->ImageNavigator()->Prefetcher()->WaitForDone();
    // The count is polled with the event loop running, as a finished read may be counted only once
    // its event is handled.
    QTRY_COMPARE(w->ImageNavigator()->Prefetcher()->ReadyCount(), 2);  // p1 kept, p2 read
    // Lets the clock move on, so the rewritten file gets a later time than the one read ahead.
    QTest::qWait(20);
    page(QStringLiteral("p2.png"), {700, 500});
    w->ImageNavigator()->NextPictActnExecute();
    QCOMPARE(w->ImgView()->LastFile(), p2);
    QCOMPARE(w->ImgView()->Bitmap().size(), QSize(700, 500));
}

namespace {
// Sends the event straight to the widget without moving the real pointer. `button` is the one that
// caused the event, so a move passes NoButton; `buttons` are those held after it, so a drag keeps
// the left button there and a release passes none.
void sendMouse(QWidget* target, QEvent::Type type, QPoint at, Qt::MouseButton button,
               Qt::MouseButtons buttons) {
    QMouseEvent event(type, at, target->mapToGlobal(at), button, buttons, Qt::NoModifier);
    QApplication::sendEvent(target, &event);
}
}  // namespace

// The band starts at rows 100 to 160, and the steps build on each other: the drag of its middle by
// 40 puts it at 140 to 200, and the drag of its top edge leaves it at 180 to 200. Later points are
// chosen from these places.
void tst_TranscriptionLoop::highlighterHandledWithTheMouse() {
    const QString p1 = page(QStringLiteral("p1.png"));
    auto w = start();
    QVERIFY(w);
    TSettingsManager* s = w->GlobalSettings();
    s->SetImageHighlighterVisible(true);
    s->SetImageHighlighterStartOffset(100);
    s->SetImageHighlighterHeight(60);
    s->SetRememberPictSettings(true);
    w->ImageNavigator()->OpenPicture(p1);
    TPellImgView* v = w->ImgView();
    QWidget* vp = v->viewport();
    const int y0 = v->VertImagePos();
    // A press on the band enters its handling; a drag of its middle moves it, the image stays.
    sendMouse(vp, QEvent::MouseButtonPress, {200, 130}, Qt::LeftButton, Qt::LeftButton);
    QCOMPARE(w->State().MouseMode, pmmLayerHandling);
    QVERIFY(v->RBLayerShown());
    sendMouse(vp, QEvent::MouseMove, {200, 170}, Qt::NoButton, Qt::LeftButton);
    sendMouse(vp, QEvent::MouseButtonRelease, {200, 170}, Qt::LeftButton, Qt::NoButton);
    QCOMPARE(v->RulerOffset(), 140);
    QCOMPARE(v->VertImagePos(), y0);
    // Dragging the top edge down until 10 pixels are left keeps 20, the bottom in place.
    sendMouse(vp, QEvent::MouseButtonPress, {200, 140}, Qt::LeftButton, Qt::LeftButton);
    sendMouse(vp, QEvent::MouseMove, {200, 190}, Qt::NoButton, Qt::LeftButton);
    sendMouse(vp, QEvent::MouseButtonRelease, {200, 190}, Qt::LeftButton, Qt::NoButton);
    // The pointer at 190 would leave 200 - 190 = 10 rows. The least height of 20 holds, and the
    // top edge stops at 180.
    QCOMPARE(v->RulerHeight(), 20);
    QCOMPARE(v->RulerOffset() + v->RulerHeight(), 200);
    // Leaving the band ends its handling.
    sendMouse(vp, QEvent::MouseMove, {200, 400}, Qt::NoButton, Qt::NoButton);
    QCOMPARE(w->State().MouseMode, pmmMoveImage);
    QVERIFY(!v->RBLayerShown());
    // Elsewhere a drag moves the image.
    sendMouse(vp, QEvent::MouseButtonPress, {200, 400}, Qt::LeftButton, Qt::LeftButton);
    sendMouse(vp, QEvent::MouseMove, {200, 350}, Qt::NoButton, Qt::LeftButton);
    sendMouse(vp, QEvent::MouseButtonRelease, {200, 350}, Qt::LeftButton, Qt::NoButton);
    // Dragging up by 50 pulls the page along, so the scroll position grows by 50.
    QCOMPARE(v->VertImagePos(), y0 + 50);
    // Ctrl+wheel over the band magnifies it by the zoom step, up to 500 %.
    QWheelEvent wheel(QPointF(200, 190), vp->mapToGlobal(QPointF(200, 190)), QPoint(),
                      QPoint(0, 120), Qt::NoButton, Qt::ControlModifier, Qt::NoScrollPhase, false);
    QApplication::sendEvent(vp, &wheel);
    // The wheel is at row 190, inside the band, so the band's own magnification takes the step and
    // the page's zoom stays at 100.
    QCOMPARE(v->RulerZoom(), 110);
    QCOMPARE(v->Zoom(), 100);
    QCOMPARE(s->ImageHighlighterZoom(), 110);
}

void tst_TranscriptionLoop::restartRestoresPositionAndBand() {
    const QString p1 = page(QStringLiteral("p1.png"));
    const IniLocation where = locate();
    {
        auto w = start();
        QVERIFY(w);
        TSettingsManager* s = w->GlobalSettings();
        // Makes the next window open the last image by itself; without it there would be no
        // position to restore.
        s->SetLoadFilesOnStartup(true);
        s->SetImageHighlighterVisible(true);
        s->SetImageHighlighterHeight(50);
        s->SetRememberPictSettings(true);
        w->ImageNavigator()->OpenPicture(p1);
        w->ImgView()->ScrollTo(0, 300);
        w->ImgView()->RulerLayerScrollY(220);
        // The first window is closed and destroyed before the second is made, so the second can
        // learn the state only from the stored settings.
        QVERIFY(w->close());
    }
    // start() is not used here, as it would write its own settings over those being checked.
    auto w = std::make_unique<TMainForm>(where, CommandLineOptions{});
    w->resize(1000, 800);
    w->show();
    QVERIFY(QTest::qWaitForWindowExposed(w.get()));
    QCOMPARE(w->ImgView()->LastFile(), p1);
    QCOMPARE(w->ImgView()->VertImagePos(), 300);
    QVERIFY(w->ImgView()->RulerVisible());
    // The stored place counts after a restart, unlike a change of image, which puts the band at
    // its start offset.
    QCOMPARE(w->ImgView()->RulerOffset(), 220);
    QCOMPARE(w->ImgView()->RulerHeight(), 50);
}

void tst_TranscriptionLoop::ctrlAltKeysDriveImageFromEditor() {
    const QString p1 = page(QStringLiteral("p1.png"));
    auto w = start();
    QVERIFY(w);
    w->ImageNavigator()->OpenPicture(p1);
    TPellImgView* v = w->ImgView();
    QTextEdit* editor = w->Editor();
    QTest::keyClicks(editor, QStringLiteral("abc"));
    const int y0 = v->VertImagePos();
    // The line step is taken from the scroll bar, so the test holds whatever its size is.
    const int step = v->VertScrollBar()->Increment();
    QTest::keyClick(editor, Qt::Key_Down, Qt::ControlModifier | Qt::AltModifier);
    QCOMPARE(v->VertImagePos(), y0 + step);
    QTest::keyClick(editor, Qt::Key_Up, Qt::ControlModifier | Qt::AltModifier);
    QCOMPARE(v->VertImagePos(), y0);
    QTest::keyClick(editor, Qt::Key_PageDown, Qt::ControlModifier | Qt::AltModifier);
    QCOMPARE(v->VertImagePos(), y0 + v->viewport()->height() - 15);
    QTest::keyClick(editor, Qt::Key_Home, Qt::ControlModifier | Qt::AltModifier);
    QCOMPARE(v->VertImagePos(), 0);
    // The keys never reached the editor: the caret is still after the text.
    QCOMPARE(editor->textCursor().position(), 3);
    QCOMPARE(editor->toPlainText(), QStringLiteral("abc"));
}

void tst_TranscriptionLoop::highlighterSettingsBelongToProject() {
    const QString p1 = page(QStringLiteral("p1.png"));
    page(QStringLiteral("p2.png"));
    const IniLocation where = locate();
    {
        QDir().mkpath(QFileInfo(where.IniFilePath).absolutePath());
        // The file object ends with this block, so the text is written out before the window reads
        // the file. Appending keeps what the file may already hold.
        QFile f(where.IniFilePath);
        QVERIFY(f.open(QIODevice::Append));
        f.write(
            "[TMainForm\\Projects]\nCount=1\n"
            "Item0=Letters\n[TMainForm\\Projects\\Letters]\nImageHighlighterVisible=1\n"
            "ImageHighlighterHeight=30\nImageHighlighterStartOffset=60\n");
    }
    CommandLineOptions options;
    options.Project = QStringLiteral("Letters");
    {
        TMainForm w(where, options);
        w.GlobalSettings()->SetEachPhotoApart(true);
        w.GlobalSettings()->SetSaveDontAsk(true);
        w.GlobalSettings()->SetRememberPictSettings(true);
        w.resize(1000, 800);
        w.show();
        QVERIFY(QTest::qWaitForWindowExposed(&w));
        w.ImageNavigator()->OpenPicture(p1);
        TPellImgView* v = w.ImgView();
        QVERIFY(v->RulerVisible());
        // 60 and 30 were written in the project's section alone, so finding them here shows that
        // the band's settings are read from the project.
        QCOMPARE(v->RulerOffset(), 60);
        QCOMPARE(v->RulerHeight(), 30);
        v->RulerLayerScrollY(90);
        QVERIFY(w.close());
    }
    // Reading the file again after the window is gone checks what was really stored, not what the
    // settings object held in memory.
    IniFile ini;
    QCOMPARE(ini.load(where.IniFilePath).status, IniFile::LoadStatus::Ok);
    const QString project = QStringLiteral("TMainForm\\Projects\\Letters");
    QCOMPARE(ini.value(project, QStringLiteral("ImageHighlighterOffset")).value(),
             QStringLiteral("90"));
    QCOMPARE(ini.value(project, QStringLiteral("ImageHighlighterHeight")).value(),
             QStringLiteral("30"));
    // Not in the window's own scope.
    QVERIFY(ini.value(QStringLiteral("TMainForm"), QStringLiteral("ImageHighlighterOffset")) !=
            QStringLiteral("90"));
}

void tst_TranscriptionLoop::closingTheImage() {
    const QString p1 = page(QStringLiteral("p1.png"));
    page(QStringLiteral("p2.png"));
    auto w = start();
    QVERIFY(w);
    // With remembering off, closing the image also puts the zoom back from 150 to 100.
    w->GlobalSettings()->SetRememberPictSettings(false);
    w->ApplyImageSettings();
    w->ImageNavigator()->OpenPicture(p1);
    w->ImgView()->SetZoom(150);
    action(*w, "FileCloseImageFileActn")->trigger();
    QVERIFY(w->ImgView()->Empty());
    QVERIFY(w->GlobalSettings()->PictFile().isEmpty());
    QCOMPARE(w->ImgView()->Zoom(), 100);
    QCOMPARE(w->ImageNavigator()->PictFileCombo()->toolTip(), QStringLiteral("(none)"));
    // p2.png is still in the folder, but with no image shown there is no place to go on from.
    QVERIFY(!action(*w, "NextPictActn")->isEnabled());
    // The open dialog starts in the folder of the closed image.
    QCOMPARE(w->ImageNavigator()->Folder(), QFileInfo(p1).absolutePath());
}

// Supplies main() with an application object and runs the slots. The class is defined in this
// source file, so its generated moc code has to be included after it.
QTEST_MAIN(tst_TranscriptionLoop)
#include "tst_TranscriptionLoop.moc"
