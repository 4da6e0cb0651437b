// The image view: a zoom shows a preview at once and the chosen filter once rendered, a
// short scroll at a settled zoom repaints from the rendered part, quarter turns and
// inversion undo exactly, a page that cannot be read leaves the shown page alone, pages of
// a multi-page file, and the alternating rotation of facing pages.
#include <QRandomGenerator>
#include <QTemporaryDir>
#include <QTest>

#include "FileFormatList.h"
#include "ImageOrientation.h"
#include "PageDecoder.h"
#include "PellImageUtils.h"
#include "Resampler.h"
#include "TPellImgView.h"

class tst_TPellImgView : public QObject {
    Q_OBJECT
private slots:
    void initTestCase();
    void zoomShowsPreviewThenChosenFilter();
    void settledScrollRepaintsFromRenderedPage();
    void quarterTurnsAndInversionUndo();
    void unreadablePageKeepsShownPage();
    void multiPageFile();
    void alternatingRotationOfFacingPages();
    void drawingAdjustmentsNeverTouchBitmap();
    void zoomOutOfRangeBeeps();
    void greyPageDrawsAsItsColourTwin();
    void reducedPageGivesWayToTheFullOneWhenTheZoomNeedsIt();

private:
    std::unique_ptr<TPellImgView> makeView();
    QTemporaryDir m_dir;
    TFileFormatList m_formats;
    QString m_page;
};

void tst_TPellImgView::initTestCase() {
    m_formats.RegisterDefaultFormats();
    // A page with fine detail, so that filters differ from each other.
    QImage page(900, 1200, QImage::Format_RGB32);
    auto* rng = QRandomGenerator::global();
    for (int y = 0; y < page.height(); ++y)
        for (int x = 0; x < page.width(); ++x)
            page.setPixel(x, y, qRgb(rng->bounded(256), (x * 7) & 255, (y * 3) & 255));
    m_page = m_dir.filePath(QStringLiteral("page.png"));
    QVERIFY(page.save(m_page, "PNG"));
}

std::unique_ptr<TPellImgView> tst_TPellImgView::makeView() {
    auto view = std::make_unique<TPellImgView>(m_formats);
    view->SetWarningHandler([](const QString& text, const QString&) { QFAIL(qPrintable(text)); });
    view->resize(640, 480);
    view->show();
    return view;
}

void tst_TPellImgView::zoomShowsPreviewThenChosenFilter() {
    auto view = makeView();
    QVERIFY(view->LoadImageFromFile(m_page, 1));
    view->SetStretchFilter(sfMitchell);
    QVERIFY(view->SetZoom(250));
    QCOMPARE(view->CurrentFilter(), sfMitchell);
    view->RenderFrame();
    QVERIFY(!view->RenderSettled());
    view->WaitForRender();
    QVERIFY(view->RenderSettled());
    const QImage frame = view->RenderFrame();
    const QRect target = view->Geometry().VisibleTarget();
    const QImage expected = Resampler::Render(view->Bitmap(), target, 2.5, sfMitchell, 1)
                                .convertToFormat(QImage::Format_RGB32);
    QCOMPARE(frame.size(), expected.size());
    QCOMPARE(frame, expected);
    // Below 100 % the zoomed-in filter takes over.
    view->SetStretchFilterZoomedIn(sfLanczos);
    QVERIFY(view->SetZoom(50));
    QCOMPARE(view->CurrentFilter(), sfLanczos);
}

void tst_TPellImgView::settledScrollRepaintsFromRenderedPage() {
    auto view = makeView();
    QVERIFY(view->LoadImageFromFile(m_page, 1));
    QVERIFY(view->SetZoom(200));
    view->RenderFrame();
    view->WaitForRender();
    view->RenderFrame();
    const int start = view->VertImagePos();
    for (int i = 0; i < 5; ++i) {
        view->Scroll(0, 25);
        view->RenderFrame();
        QVERIFY(view->RenderSettled());
    }
    QCOMPARE(view->VertImagePos(), start + 125);
}

void tst_TPellImgView::quarterTurnsAndInversionUndo() {
    auto view = makeView();
    QVERIFY(view->LoadImageFromFile(m_page, 1));
    const QImage original = view->Bitmap().copy();
    for (TPellRotation r : {rot90, rot180, rot270, rot0}) {
        view->SetRotation(r);
        QCOMPARE(view->Rotation(), r);
    }
    QCOMPARE(view->Bitmap(), original);
    view->SetRotation(rot90);
    QCOMPARE(view->Bitmap().size(), QSize(1200, 900));
    view->SetRotation(rot270);  // a half turn from 90
    const QImage turned = ImageOrientation::RotatedClockwise(original, 3);
    QCOMPARE(view->Bitmap(), turned);
    view->SetInverted(true);
    QCOMPARE(qRed(view->Bitmap().pixel(0, 0)), 255 - qRed(turned.pixel(0, 0)));
    view->ResetImage(true);
    QCOMPARE(view->Bitmap(), original);
    QVERIFY(view->AllDefault());
}

void tst_TPellImgView::unreadablePageKeepsShownPage() {
    auto view = makeView();
    QVERIFY(view->LoadImageFromFile(m_page, 1));
    view->ScrollTo(0, 40);
    QFile broken(m_dir.filePath(QStringLiteral("broken.jpg")));
    QVERIFY(broken.open(QIODevice::WriteOnly));
    broken.write(QByteArray("\xff\xd8\xff\xe0 not really a jpeg", 22));
    broken.close();
    QStringList warnings;
    view->SetWarningHandler([&](const QString& text, const QString& caption) {
        warnings << caption + QLatin1Char('|') + text;
    });
    QVERIFY(!view->LoadImageFromFile(broken.fileName(), 1));
    QCOMPARE(warnings.size(), 1);
    QVERIFY(warnings.front().startsWith(QLatin1String("Open Image|")));
    QCOMPARE(view->LastFile(), m_page);
    QCOMPARE(view->Bitmap().size(), QSize(900, 1200));
    QCOMPARE(view->VertImagePos(), 40);
}

void tst_TPellImgView::multiPageFile() {
    auto view = makeView();
    const QString tiff = QStringLiteral(QUILLAN_TEST_DATA "/imageformats/tiff-3pages.tif");
    QVERIFY(view->LoadImageFromFile(tiff, 2));
    QCOMPARE(view->CurrentPage(), 2);
    QCOMPARE(view->PageCount(), 3);
    QVERIFY(view->LoadImageFromFile(m_page, 1));
    QCOMPARE(view->PageCount(), 1);
}

void tst_TPellImgView::alternatingRotationOfFacingPages() {
    auto view = makeView();
    view->SetRememberImageSettings(true);
    view->SetAlternateLeftRightRotation(true);
    view->SetRotation(rot90);  // before the first image: applied at its load
    QList<TPellRotation> seen;
    for (int i = 0; i < 3; ++i) {
        QVERIFY(view->LoadImageFromFile(m_page, 1));
        seen << view->Rotation();
        QCOMPARE(view->Bitmap().size(),
                 view->Rotation() == rot0 ? QSize(900, 1200) : QSize(1200, 900));
    }
    QCOMPARE(seen, (QList<TPellRotation>{rot90, rot270, rot90}));
}

void tst_TPellImgView::drawingAdjustmentsNeverTouchBitmap() {
    auto view = makeView();
    QVERIFY(view->LoadImageFromFile(m_page, 1));
    const QImage original = view->Bitmap().copy();
    view->SetBrightness(45);  // refused
    QCOMPARE(view->Brightness(), 100);
    view->SetBrightness(150);
    view->SetGrayScale(true);
    QVERIFY(view->AdjustmentLayerActive());
    const QImage frame = view->RenderFrame();
    const QRgb p = frame.pixel(10, 10);
    QCOMPARE(qRed(p), qGreen(p));  // grey
    QCOMPARE(view->Bitmap(), original);
    view->SetGrayScale(false);
    view->SetBrightness(100);
    QVERIFY(!view->AdjustmentLayerActive());
}

void tst_TPellImgView::zoomOutOfRangeBeeps() {
    auto view = makeView();
    int beeps = 0;
    view->SetBeeper([&] { ++beeps; });
    QVERIFY(view->LoadImageFromFile(m_page, 1));
    QVERIFY(view->SetZoom(990));
    QVERIFY(!view->SetZoom(1001));
    QCOMPARE(beeps, 1);
    QCOMPARE(view->Zoom(), 990);
    QVERIFY(view->SetZoom(1000));
    QVERIFY(!view->SetZoom(19));
    QCOMPARE(beeps, 2);
}

void tst_TPellImgView::greyPageDrawsAsItsColourTwin() {
    // Grey pages stay one byte a pixel in memory; whatever the view shows of one must be
    // what it shows of the same page held as RGB32.
    QImage grey(700, 900, QImage::Format_Grayscale8);
    auto* rng = QRandomGenerator::global();
    for (int y = 0; y < grey.height(); ++y) {
        uchar* row = grey.scanLine(y);
        for (int x = 0; x < grey.width(); ++x)
            row[x] = uchar((x * 5 + y * 3 + int(rng->bounded(40))) & 255);
    }
    const QString greyFile = m_dir.filePath(QStringLiteral("grey.png"));
    const QString colourFile = m_dir.filePath(QStringLiteral("grey-as-colour.png"));
    QVERIFY(grey.save(greyFile, "PNG"));
    QVERIFY(grey.convertToFormat(QImage::Format_RGB888).save(colourFile, "PNG"));

    auto greyView = makeView();
    auto colourView = makeView();
    QVERIFY(greyView->LoadImageFromFile(greyFile, 1));
    QVERIFY(colourView->LoadImageFromFile(colourFile, 1));
    QCOMPARE(greyView->Bitmap().format(), QImage::Format_Grayscale8);
    QCOMPARE(colourView->Bitmap().format(), QImage::Format_RGB32);

    auto both = [&](auto&& change) {
        change(*greyView);
        change(*colourView);
        greyView->RenderFrame();
        colourView->RenderFrame();
        greyView->WaitForRender();
        colourView->WaitForRender();
        QCOMPARE(greyView->RenderFrame(), colourView->RenderFrame());
    };
    both([](TPellImgView&) {});
    both([](TPellImgView& v) { QVERIFY(v.SetZoom(50)); });
    both([](TPellImgView& v) {
        v.SetStretchFilter(sfMitchell);
        QVERIFY(v.SetZoom(250));
    });
    both([](TPellImgView& v) { v.SetRotation(rot90); });
    both([](TPellImgView& v) { v.SetInverted(true); });
    both([](TPellImgView& v) {
        v.SetBrightness(130);
        v.SetSharpen(true);
        v.SetAutoContrast(true);
    });
}

QTEST_MAIN(tst_TPellImgView)
#include "tst_TPellImgView.moc"

// A JPEG page shown at 25 % is first decoded at a quarter of its size (the pixels shown),
// then at half size in the background (what the filter needs). The positions stay those of
// the whole page; turning and inverting done before the finer bitmap arrives apply to it; a
// zoom that needs more brings the whole page, turned and inverted the same way. A page
// changed before that keeps its own bitmap.
void tst_TPellImgView::reducedPageGivesWayToTheFullOneWhenTheZoomNeedsIt() {
    const QString jpeg = m_dir.filePath(QStringLiteral("reduced.jpg"));
    QImage picture(1203, 907, QImage::Format_RGB32);
    for (int y = 0; y < picture.height(); ++y)
        for (int x = 0; x < picture.width(); ++x)
            picture.setPixel(x, y, qRgb((x / 16) * 8 & 255, (y / 16) * 8 & 255, 128));
    QVERIFY(picture.save(jpeg, "JPEG", 90));
    auto turnedAndInverted = [&](int reduction) {
        QImage expected = DecodePage(m_formats, jpeg, 1, true, reduction).image;
        PellImageUtils::ChangeRotation(expected, rot0, rot90);
        PellImageUtils::InvertBitmap(expected);
        return expected;
    };

    auto view = makeView();
    view->SetRememberImageSettings(true);
    QVERIFY(view->LoadImageFromFile(m_page, 1));
    QVERIFY(view->SetZoom(25));
    QCOMPARE(view->ReductionForNextPage(), 4);
    QVERIFY(view->LoadImageFromFile(jpeg, 1));
    // The finer decode is delivered through the event loop: not before the next line.
    QCOMPARE(view->BitmapReduction(), 4);
    QCOMPARE(view->Bitmap().size(), QSize(301, 227));
    QCOMPARE(view->PageSize(), QSize(1203, 907));
    QCOMPARE(view->Geometry().ScaledSize(), QSize(301, 227));
    view->SetRotation(rot90);
    view->SetInverted(true);
    QCOMPARE(view->PageSize(), QSize(907, 1203));
    QCOMPARE(view->Bitmap().size(), QSize(227, 301));
    QTRY_COMPARE(view->BitmapReduction(), 2);
    QCOMPARE(view->Bitmap(), turnedAndInverted(2));
    QCOMPARE(view->PageSize(), QSize(907, 1203));
    view->RenderFrame();
    view->WaitForRender();
    view->RenderFrame();
    QTest::qWait(100);
    QCOMPARE(view->BitmapReduction(), 2);  // 25 % needs no more

    QVERIFY(view->SetZoom(100));
    view->RenderFrame();
    QTRY_COMPARE(view->BitmapReduction(), 1);
    QCOMPARE(view->Bitmap(), turnedAndInverted(1));
    QCOMPARE(view->PageSize(), QSize(907, 1203));

    // A zoom that needs the whole page before the half-size one arrived: the whole page
    // comes, and the half-size decode, if it still arrives, does not replace it.
    view->ResetImage(true);
    QVERIFY(view->SetZoom(25));
    QVERIFY(view->LoadImageFromFile(jpeg, 1));
    QCOMPARE(view->BitmapReduction(), 4);
    QVERIFY(view->SetZoom(100));
    view->RenderFrame();
    QTRY_COMPARE(view->BitmapReduction(), 1);
    QTest::qWait(200);
    QCOMPARE(view->BitmapReduction(), 1);
    QCOMPARE(view->Bitmap().size(), QSize(1203, 907));

    // Another page shown while the whole one is being decoded: it is not replaced.
    view->ResetImage(true);
    QVERIFY(view->SetZoom(25));
    QVERIFY(view->LoadImageFromFile(jpeg, 1));
    QVERIFY(view->SetZoom(50));
    view->RenderFrame();
    QVERIFY(view->LoadImageFromFile(m_page, 1));
    QTest::qWait(300);
    QCoreApplication::sendPostedEvents();
    QCOMPARE(view->LastFile(), m_page);
    QCOMPARE(view->Bitmap().size(), QSize(900, 1200));
    QCOMPARE(view->PageSize(), QSize(900, 1200));
}
