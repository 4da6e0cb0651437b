// PDF documents as the main window shows them: stepping onto a PDF in the image list
// renders its pages beside it with the real library, lists them and shows the first.
#include "MessageBoxAnswerer.h"
#include "PdfController.h"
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
        QVERIFY(QFile::copy(sample + "register-001.jpg", pages + "/a register.jpg"));
        QVERIFY(QFile::copy(sample + "deed-006.pdf", pages + "/b deed.pdf"));

        IniLocatorInput in;
        in.appDataFolder = dir.filePath("config");
        const IniLocatorResult located = LocateIniFile(in);
        QFile ini(located.location.IniFilePath);
        QVERIFY(ini.open(QIODevice::Append));
        ini.write("LastPictFile=" + (pages + "/a register.jpg").toUtf8() + "\n");
        ini.close();

        TMainForm w(located.location, {});
        if (!w.Pdf()->PdfSupported())
            QSKIP("the PDF library is not installed");
        w.show();
        QVERIFY(QTest::qWaitForWindowExposed(&w));
        QCOMPARE(w.ImageNavigator()->Files(),
                 (QStringList{pages + "/a register.jpg", pages + "/b deed.pdf"}));

        QSignalSpy finished(w.Pdf(), &PdfController::PdfExtractionFinished);
        w.ImageNavigator()->NextPictActnExecute();
        {
            // Closing is refused while the pages are being rendered.
            MessageBoxAnswerer answerer({QMessageBox::Ok});
            if (w.Pdf()->PdfThreadRunning()) {
                QVERIFY(!w.close());
                QCOMPARE(answerer.seen().at(0).caption, QString("Cannot close program"));
            }
        }
        QVERIFY(finished.count() == 1 || finished.wait(30000));

        const QString first = PdfPageFileName(pages + "/b deed.pdf", 1);
        QVERIFY(QFile::exists(first));
        QVERIFY(QFile::exists(PdfPageFileName(pages + "/b deed.pdf", 2)));
        QVERIFY(w.ImageNavigator()->Files().contains(first));
        QCOMPARE(w.GlobalSettings()->PictFile(), first);
        QVERIFY(w.close());
    }
};

QTEST_MAIN(tst_MainFormPdf)
#include "tst_MainFormPdf.moc"
