// A part of the page chosen with the mouse on the real main window: the same page pixels at
// every zoom and after a quarter turn, the copy command serving the image or the text, the
// selection inserted into the text and kept in its RTF (where LibreOffice finds a picture),
// the selection's own window, and the extra image window.
#include "../NoiseImage.h"
#include "FileDialogAnswerer.h"
#include "MessageBoxAnswerer.h"
#include "OfficeConversion.h"
#include "QuilIniConverter.h"
#include "RtfReader.h"
#include "TCommandRegistry.h"
#include "TImageNavigator.h"
#include "TImageSelectionCommands.h"
#include "TMainForm.h"
#include "TPellImgView.h"
#include "TPellViewerForm.h"
#include "TTextDocumentController.h"

#include <QAction>
#include <QClipboard>
#include <QFile>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTest>
#include <QTextBlock>
#include <QTextDocument>
#include <QTextEdit>
#include <QTextImageFormat>

namespace {

QPoint toViewport(TPellImgView* view, QPointF bitmapPoint) {
    return view->Geometry().BitmapToViewport(bitmapPoint).toPoint();
}

// Drags with the left button from one page point to another, as the user would.
void dragOnPage(TPellImgView* view, QPointF from, QPointF to) {
    QWidget* vp = view->viewport();
    QTest::mousePress(vp, Qt::LeftButton, {}, toViewport(view, from));
    QTest::mouseMove(vp, toViewport(view, (from + to) / 2));
    QTest::mouseMove(vp, toViewport(view, to));
    QTest::mouseRelease(vp, Qt::LeftButton, {}, toViewport(view, to));
}

// The pictures of a document, in order.
QList<QImage> picturesOf(const QTextDocument& doc) {
    QList<QImage> pictures;
    for (QTextBlock block = doc.begin(); block.isValid(); block = block.next())
        for (auto it = block.begin(); !it.atEnd(); ++it)
            if (it.fragment().charFormat().isImageFormat()) {
                // Read pictures are kept as their encoded bytes.
                const QVariant resource =
                    doc.resource(QTextDocument::ImageResource,
                                 QUrl(it.fragment().charFormat().toImageFormat().name()));
                pictures.append(resource.typeId() == QMetaType::QByteArray
                                    ? QImage::fromData(resource.toByteArray())
                                    : resource.value<QImage>());
            }
    return pictures;
}

}  // namespace

class tst_ImageSelectionCommands : public QObject {
    Q_OBJECT
private:
    std::unique_ptr<QTemporaryDir> m_dir;
    std::unique_ptr<TMainForm> m_window;
    QImage m_page;
    QString m_pageFile;

    TPellImgView* view() const { return m_window->ImgView(); }
    QAction* action(const char* name) const {
        return m_window->Commands()->Action(QLatin1String(name));
    }
    void selectMode() {
        action("actSelectMode")->trigger();
        QVERIFY(action("actSelectMode")->isChecked());
    }

private slots:
    void initTestCase() { QStandardPaths::setTestModeEnabled(true); }
    void init() {
        m_dir = std::make_unique<QTemporaryDir>();
        IniLocatorInput in;
        in.appDataFolder = m_dir->filePath(QStringLiteral("config"));
        in.programFolder = m_dir->filePath(QStringLiteral("program"));
        in.language = QStringLiteral("en");
        m_window = std::make_unique<TMainForm>(LocateIniFile(in).location, CommandLineOptions{});
        m_window->GlobalSettings()->SetPanel1Height(500);
        for (const auto& [key, value] : {std::pair{"WindowLeft", 0},
                                         {"WindowTop", 0},
                                         {"WindowWidth", 1100},
                                         {"WindowHeight", 850}})
            m_window->IniStorageRef().WriteInteger(QLatin1String(key), value);
        m_window->show();
        QVERIFY(QTest::qWaitForWindowExposed(m_window.get()));
        m_window->activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(m_window.get()));
        m_page = noise(400, 300, 17);
        m_pageFile = m_dir->filePath(QStringLiteral("page.png"));
        QVERIFY(m_page.save(m_pageFile, "PNG"));
        m_window->ImageNavigator()->OpenPicture(m_pageFile);
        QCOMPARE(view()->Bitmap().size(), m_page.size());
    }
    void cleanup() {
        m_window.reset();
        m_dir.reset();
    }

    void samePagePixelsAtEveryZoomAndTurn_data() {
        QTest::addColumn<int>("zoom");
        QTest::addColumn<int>("rotation");
        QTest::newRow("50 %") << 50 << 0;
        QTest::newRow("100 %") << 100 << 0;
        QTest::newRow("250 %") << 250 << 0;
        QTest::newRow("a quarter turn") << 100 << 1;
    }
    void samePagePixelsAtEveryZoomAndTurn() {
        QFETCH(int, zoom);
        QFETCH(int, rotation);
        view()->SetRotation(TPellRotation(rotation));
        view()->SetZoom(zoom);
        view()->ScrollTo(0, 0);
        selectMode();
        // The part of the page meant, in the page as it is shown (turned or not).
        QRectF meant(60, 40, 100, 80);
        if (rotation == 1)
            meant = TImageSelection::TurnedClockwise(meant, m_page.size());
        dragOnPage(view(), meant.topLeft(), meant.bottomRight());
        QVERIFY(view()->SelectionActive());
        // A viewport pixel is 1/scale page pixels: the band lands within that of the corners.
        const double reach = 100.0 / zoom + 0.01;
        const QRectF got = view()->ImageSelectionRect();
        QVERIFY2(std::abs(got.left() - meant.left()) <= reach &&
                     std::abs(got.top() - meant.top()) <= reach &&
                     std::abs(got.right() - meant.right()) <= reach &&
                     std::abs(got.bottom() - meant.bottom()) <= reach,
                 qPrintable(QStringLiteral("%1,%2 %3x%4")
                                .arg(got.x())
                                .arg(got.y())
                                .arg(got.width())
                                .arg(got.height())));
        QImage copied;
        QVERIFY(view()->CopyToBitmap(copied));
        // The copied pixels are the page's own, at full resolution, turned as shown.
        QRect shown = QRectF(QPointF(std::ceil(got.left()), std::ceil(got.top())),
                             QPointF(std::floor(got.right()), std::floor(got.bottom())))
                          .toRect();
        QRect onPage = shown;
        if (rotation == 1)
            onPage = QRect(shown.top(), m_page.height() - shown.right() - 1, shown.height(),
                           shown.width());
        QCOMPARE(copied, m_page.copy(onPage).transformed(QTransform().rotate(90.0 * rotation)));
        // Zooming keeps the same part of the page selected.
        view()->SetZoom(zoom == 250 ? 100 : 250);
        QCOMPARE(view()->ImageSelectionRect(), got);
    }

    void copyServesImageOrText() {
        QTextEdit* editor = m_window->Editor();
        editor->setPlainText(QStringLiteral("some words"));
        editor->selectAll();
        selectMode();
        dragOnPage(view(), {10, 10}, {30, 20});
        QImage selected;
        QVERIFY(view()->CopyToBitmap(selected));
        // The image has the focus in select mode: Ctrl+C copies the selection.
        view()->setFocus();
        QVERIFY(view()->hasFocus());
        QTest::keyClick(view(), Qt::Key_C, Qt::ControlModifier);
        QCOMPARE(QApplication::clipboard()->image().convertToFormat(QImage::Format_RGB32),
                 selected);
        // The editor has the focus: its text.
        editor->setFocus();
        action("actEditCopy")->trigger();
        QCOMPARE(QApplication::clipboard()->text(), QStringLiteral("some words"));
        // Move mode removes the selection, and Copy serves the text again.
        action("actMoveMode")->trigger();
        QVERIFY(!view()->SelectionActive());
        QVERIFY(action("actMoveMode")->isChecked());
        QApplication::clipboard()->clear();
        view()->setFocus();
        m_window->Commands()->UpdateAll();
        QVERIFY(action("actEditCopy")->isEnabled());
        action("actEditCopy")->trigger();
        QCOMPARE(QApplication::clipboard()->text(), QStringLiteral("some words"));
        QVERIFY(!action("actPasteImgSelection")->isEnabled());
        // Select mode chosen twice goes back to moving the image.
        selectMode();
        action("actSelectMode")->trigger();
        QVERIFY(action("actMoveMode")->isChecked());
    }

    void insertedPictureIsKeptInTheRtf() {
        selectMode();
        dragOnPage(view(), {100, 100}, {140, 130});
        QImage selected;
        QVERIFY(view()->CopyToBitmap(selected));
        QVERIFY(action("actPasteImgSelection")->isEnabled());
        action("actPasteImgSelection")->trigger();
        const QString file = m_dir->filePath(QStringLiteral("with picture.rtf"));
        FileDialogAnswerer files({file});
        QVERIFY(m_window->TextDocument()->DoTextSave());
        QFile saved(file);
        QVERIFY(saved.open(QIODevice::ReadOnly));
        const QByteArray rtf = saved.readAll();
        QVERIFY(rtf.contains("{\\pict"));
        QTextDocument back;
        QVERIFY(RtfReader::Read(rtf, &back).Ok);
        const QList<QImage> pictures = picturesOf(back);
        QCOMPARE(pictures.size(), 1);
        QCOMPARE(pictures[0].convertToFormat(QImage::Format_RGB32), selected);

        if (OfficeConversion::FindSoffice().isEmpty())
            QSKIP("LibreOffice (soffice) is not installed; scripts/install-deps.sh installs it");
        TOfficeConversionJob job;
        job.Soffice = OfficeConversion::FindSoffice();
        job.Input = rtf;
        job.InputExtension = QStringLiteral("rtf");
        job.OutputExtension = QStringLiteral("odt");
        job.OutputFilter = QStringLiteral("writer8");
        const TOfficeConversionResult odt = OfficeConversion::Run(job);
        QVERIFY2(odt.Ok(), qPrintable(odt.Error));
        // The package lists its pictures by name (stored uncompressed in the zip).
        QVERIFY(odt.Output.contains("Pictures/"));
    }

    void selectionWindowAndExtraImageWindow() {
        selectMode();
        dragOnPage(view(), {0, 0}, {50, 40});
        QImage selected;
        QVERIFY(view()->CopyToBitmap(selected));
        QWidget* own = m_window->ImageSelection()->CreateImgToolwin();
        QVERIFY(own);
        QVERIFY(own->windowFlags() & Qt::WindowStaysOnTopHint);
        QCOMPARE(own->size(), selected.size());
        QWidget* second = m_window->ImageSelection()->CreateImgToolwin();
        QVERIFY(second && second != own);

        // The extra window: one at a time, its last image remembered.
        action("actViewExtraImageWin")->trigger();
        TPellViewerForm* extra = m_window->ImageSelection()->ExtraImageWindow();
        QVERIFY(extra);
        QVERIFY(extra->ImageName().isEmpty());
        const QString other = m_dir->filePath(QStringLiteral("other.png"));
        QVERIFY(noise(120, 90, 5).save(other, "PNG"));
        extra->DoLoadImage(other);
        QCOMPARE(extra->windowTitle(), other);
        {
            MessageBoxAnswerer boxes({QMessageBox::Ok});
            extra->DoLoadImage(m_dir->filePath(QStringLiteral("gone.png")));
            QCOMPARE(boxes.seen().size(), std::size_t(1));
            QCOMPARE(boxes.seen()[0].caption, QStringLiteral("Error loading image"));
        }
        QCOMPARE(extra->ImageName(), other);
        QCOMPARE(extra->ImgView()->Bitmap().size(), QSize(120, 90));
        action("actViewExtraImageWin")->trigger();
        QCOMPARE(m_window->ImageSelection()->ExtraImageWindow(), extra);
        // Its own zoom: the main view keeps its own.
        const int mainZoom = view()->Zoom();
        extra->ImgView()->SetZoom(200);
        QCOMPARE(view()->Zoom(), mainZoom);
        extra->close();
        QTRY_VERIFY(!m_window->ImageSelection()->ExtraImageWindow());
        action("actViewExtraImageWin")->trigger();
        extra = m_window->ImageSelection()->ExtraImageWindow();
        QVERIFY(extra);
        QCOMPARE(extra->ImageName(), other);
        QCOMPARE(m_window->IniStorageRef().ReadString(TPellViewerForm::CurrentImageKey()), other);
    }
};

QTEST_MAIN(tst_ImageSelectionCommands)
#include "tst_ImageSelectionCommands.moc"
