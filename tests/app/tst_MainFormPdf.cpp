// PDF documents as the main window shows them: stepping onto a PDF in the image list
// renders its pages beside it with the real library, lists them and shows the first; a PDF
// opened with "Open imagefile..." from anywhere does the same, once; and the extracted
// pages go after the last page or on a change of folder when the settings say so.
#include "FileDialogAnswerer.h"
#include "MessageBoxAnswerer.h"
#include "PdfController.h"
#include "PdfFixture.h"
#include "PdfPageNames.h"
#include "QuilIniConverter.h"
#include "TCommandRegistry.h"
#include "TImageNavigator.h"
#include "TMainForm.h"
#include "TPellProgressDialog.h"
#include "TPictFileCombo.h"

#include <QFile>
#include <QImage>
#include <QSignalSpy>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTest>

class tst_MainFormPdf : public QObject {
    Q_OBJECT
private:
    std::unique_ptr<QTemporaryDir> m_dir;

    // A window on a fresh settings file holding these lines.
    std::unique_ptr<TMainForm> start(const QByteArray& settings) {
        IniLocatorInput in;
        in.appDataFolder = m_dir->filePath("config");
        const IniLocatorResult located = LocateIniFile(in);
        QFile ini(located.location.IniFilePath);
        if (!ini.open(QIODevice::Append))
            return nullptr;
        ini.write(settings);
        ini.close();
        auto w = std::make_unique<TMainForm>(located.location, CommandLineOptions{});
        w->show();
        if (!QTest::qWaitForWindowExposed(w.get()))
            return nullptr;
        return w;
    }
    QString folder(const char* name) {
        const QString path = m_dir->filePath(QLatin1String(name));
        QDir().mkpath(path);
        return path;
    }
    QString image(const QString& path) {
        QImage page(300, 400, QImage::Format_RGB32);
        page.fill(Qt::white);
        page.save(path, "PNG");
        return path;
    }
    // "Open imagefile..." as the user chooses it: the command, then the file in its dialog.
    static void openImageFile(TMainForm& w, const QString& file) {
        FileDialogAnswerer dialogs({file});
        w.Commands()->Action("PictOpenActn")->trigger();
    }
    static void waitForExtraction(TMainForm& w) {
        QTRY_VERIFY_WITH_TIMEOUT(!w.Pdf()->PdfThreadRunning(), 60000);
    }

private slots:
    void initTestCase() { QStandardPaths::setTestModeEnabled(true); }
    void init() { m_dir = std::make_unique<QTemporaryDir>(); }

    void pdfOpenedWithOpenImageShowsItsPagesOnce_data() {
        QTest::addColumn<bool>("imageShown");
        QTest::newRow("no image shown") << false;
        QTest::newRow("image of another folder shown") << true;
    }
    void pdfOpenedWithOpenImageShowsItsPagesOnce() {
        QFETCH(bool, imageShown);
        const QString deeds = folder("deeds");
        const QString pdf = deeds + "/deed.pdf";
        QVERIFY(PdfFixture::WritePdf(pdf, 2));
        const QString other = image(folder("letters") + "/letter.png");
        auto w = start(imageShown ? "LastPictFile=" + other.toUtf8() + "\n" : QByteArray());
        QVERIFY(w);
        if (!w->Pdf()->PdfSupported())
            QSKIP("the PDF library is not installed");
        QCOMPARE(w->GlobalSettings()->PictFile(), imageShown ? other : QString());

        QSignalSpy finished(w->Pdf(), &PdfController::PdfExtractionFinished);
        openImageFile(*w, pdf);
        QTRY_COMPARE_WITH_TIMEOUT(finished.count(), 1, 60000);
        const QString first = PdfPageFileName(pdf, 1);
        QCOMPARE(w->GlobalSettings()->PictFile(), first);
        QCOMPARE(w->ImageNavigator()->Files(), (QStringList{pdf, first, PdfPageFileName(pdf, 2)}));
        QCOMPARE(w->ImageNavigator()->PictFileCombo()->currentText(),
                 QStringLiteral("deed.pdf p. 001.jpg"));

        // Chosen again, the PDF is not extracted again: its first page is shown at once.
        w->ImageNavigator()->NextPictActnExecute();
        QCOMPARE(w->GlobalSettings()->PictFile(), PdfPageFileName(pdf, 2));
        openImageFile(*w, pdf);
        QVERIFY(!w->Pdf()->PdfThreadRunning());
        QCOMPARE(w->GlobalSettings()->PictFile(), first);
        QTest::qWait(200);
        QCOMPARE(finished.count(), 1);
        QVERIFY(w->close());
    }

    void nextImageAfterTheLastPageDeletesThePdfsPages() {
        const QString deeds = folder("deeds");
        const QString pdf = deeds + "/a deed.pdf";
        QVERIFY(PdfFixture::WritePdf(pdf, 2));
        const QString after = image(deeds + "/b letter.png");
        auto w = start("DeleteAfterLastImage=1\nEachPhotoApart=1\nSaveDontAsk=1\n");
        QVERIFY(w);
        if (!w->Pdf()->PdfSupported())
            QSKIP("the PDF library is not installed");
        openImageFile(*w, pdf);
        waitForExtraction(*w);
        QTRY_COMPARE(w->GlobalSettings()->PictFile(), PdfPageFileName(pdf, 1));

        // Moving on from the first page keeps the pages; from the last, they go.
        w->ImageNavigator()->NextPictActnExecute();
        QCOMPARE(w->GlobalSettings()->PictFile(), PdfPageFileName(pdf, 2));
        QVERIFY(QFile::exists(PdfPageFileName(pdf, 1)));
        w->ImageNavigator()->NextPictActnExecute();
        QCOMPARE(w->GlobalSettings()->PictFile(), after);
        QCOMPARE(w->ImageNavigator()->Files(), (QStringList{pdf, after}));
        QVERIFY(!QFile::exists(PdfPageFileName(pdf, 1)));
        QVERIFY(!QFile::exists(PdfPageFileName(pdf, 2)));
        QCOMPARE(w->ImageNavigator()->PictFileCombo()->currentText(),
                 QStringLiteral("b letter.png"));
        QVERIFY(w->close());
    }

    void openingAnImageOfAnotherFolderDeletesThePagesLeftBehind() {
        const QString deeds = folder("deeds");
        const QString pdf = deeds + "/deed.pdf";
        QVERIFY(PdfFixture::WritePdf(pdf, 2));
        const QString mine = image(deeds + "/deed.pdf photo.png");  // not a page of it
        const QString elsewhere = image(folder("letters") + "/letter.png");
        auto w = start("DeleteAfterDirectoryChange=1\n");
        QVERIFY(w);
        if (!w->Pdf()->PdfSupported())
            QSKIP("the PDF library is not installed");
        openImageFile(*w, pdf);
        waitForExtraction(*w);
        QTRY_COMPARE(w->GlobalSettings()->PictFile(), PdfPageFileName(pdf, 1));

        // Another image of the same folder keeps them.
        openImageFile(*w, mine);
        QCOMPARE(w->GlobalSettings()->PictFile(), mine);
        QVERIFY(QFile::exists(PdfPageFileName(pdf, 2)));
        openImageFile(*w, elsewhere);
        QCOMPARE(w->GlobalSettings()->PictFile(), elsewhere);
        QCOMPARE(QDir(deeds).entryList(QDir::Files, QDir::Name),
                 (QStringList{"deed.pdf", "deed.pdf photo.png"}));
        QVERIFY(w->close());
    }

    void nextImageOntoAPdfRendersAndShowsItsPages() {
        QTemporaryDir dir;
        const QString pages = dir.filePath("deeds");
        QDir().mkpath(pages);
        const QString sample = QStringLiteral(QUILLAN_SOURCE_DIR) + "/resources/sample/";
        QVERIFY(QFile::copy(sample + "page-01-register.jpg", pages + "/a register.jpg"));
        // Enough pages at a resolution that takes a moment, so the first page shows while
        // the rest are still being rendered.
        QString error;
        QVERIFY2(PdfFixture::WritePdf(pages + "/b deed.pdf", 40, &error, 595, 842),
                 qPrintable(error));

        IniLocatorInput in;
        in.appDataFolder = dir.filePath("config");
        const IniLocatorResult located = LocateIniFile(in);
        QFile ini(located.location.IniFilePath);
        QVERIFY(ini.open(QIODevice::Append));
        ini.write("LastPictFile=" + (pages + "/a register.jpg").toUtf8() + "\nPdfResolution=150\n");
        ini.close();

        TMainForm w(located.location, {});
        if (!w.Pdf()->PdfSupported())
            QSKIP("the PDF library is not installed");
        w.show();
        QVERIFY(QTest::qWaitForWindowExposed(&w));
        QCOMPARE(w.ImageNavigator()->Files(),
                 (QStringList{pages + "/a register.jpg", pages + "/b deed.pdf"}));

        QSignalSpy finished(w.Pdf(), &PdfController::PdfExtractionFinished);
        const QString first = PdfPageFileName(pages + "/b deed.pdf", 1);
        w.ImageNavigator()->NextPictActnExecute();
        QTRY_COMPARE_WITH_TIMEOUT(w.GlobalSettings()->PictFile(), first, 30000);
        QVERIFY(w.ImageNavigator()->Files().contains(first));
        if (w.Pdf()->PdfThreadRunning()) {
            // The first page is shown while the rest render; closing is refused meanwhile.
            MessageBoxAnswerer answerer({QMessageBox::Ok});
            QVERIFY(!w.close());
            QCOMPARE(answerer.seen().at(0).caption, QString("Cannot close program"));
        } else {
            qWarning("the extraction ended before the first page was checked");
        }
        QVERIFY(finished.count() == 1 || finished.wait(60000));

        // Every page is listed after the PDF, and F6 walks through them.
        for (int page = 1; page <= 40; ++page)
            QVERIFY(
                w.ImageNavigator()->Files().contains(PdfPageFileName(pages + "/b deed.pdf", page)));
        for (int page = 2; page <= 4; ++page) {
            w.ImageNavigator()->NextPictActnExecute();
            QCOMPARE(w.GlobalSettings()->PictFile(), PdfPageFileName(pages + "/b deed.pdf", page));
        }
        QVERIFY(w.close());
    }
};

QTEST_MAIN(tst_MainFormPdf)
#include "tst_MainFormPdf.moc"
