// PDF documents as the main window shows them: stepping onto a PDF in the image list
// renders its pages beside it with the real library, lists them and shows the first.
#include "MessageBoxAnswerer.h"
#include "PdfController.h"
#include "PdfFixture.h"
#include "PdfPageNames.h"
#include "QuilIniConverter.h"
#include "TImageNavigator.h"
#include "TMainForm.h"
#include "TPellProgressDialog.h"

#include <QFile>
#include <QSignalSpy>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTest>

class tst_MainFormPdf : public QObject {
    Q_OBJECT
private slots:
    void initTestCase() { QStandardPaths::setTestModeEnabled(true); }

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
