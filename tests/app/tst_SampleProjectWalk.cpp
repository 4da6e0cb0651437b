// The bundled sample project as a newcomer meets it: from the first page, F6 walks through
// every page of every file (a sideways photo, a two-page spread, the pages of a TIFF, the
// pages of a PDF rendered on the way), saving each page's text silently beside its image.
#include "MessageBoxAnswerer.h"
#include "PdfController.h"
#include "QuilIniConverter.h"
#include "TImageNavigator.h"
#include "TMainForm.h"
#include "TPellProgressDialog.h"

#include <QFile>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTest>
#include <QTextEdit>

class tst_SampleProjectWalk : public QObject {
    Q_OBJECT
private slots:
    void initTestCase() { QStandardPaths::setTestModeEnabled(true); }

    void nextImageWalksThroughEveryPage() {
        QTemporaryDir dir;
        const QString project = dir.filePath("project");
        const QString sample = QStringLiteral(QUILLAN_SOURCE_DIR) + "/resources/sample/";
        QDir().mkpath(project);
        for (const QString& f : QDir(sample).entryList({"page-*"}, QDir::Files))
            QVERIFY(QFile::copy(sample + f, project + "/" + f));

        IniLocatorInput in;
        in.appDataFolder = dir.filePath("config");
        const IniLocatorResult located = LocateIniFile(in);
        QFile ini(located.location.IniFilePath);
        QVERIFY(ini.open(QIODevice::Append));
        ini.write("EachPhotoApart=1\nSaveDontAsk=1\nLastPictFile=" +
                  (project + "/page-01-register.jpg").toUtf8() +
                  "\nLastEditFile=" + (project + "/page-01-register.rtf").toUtf8() + "\n");
        ini.close();

        TMainForm w(located.location, {});
        if (!w.Pdf()->PdfSupported())
            QSKIP("the PDF library is not installed");
        w.show();
        QVERIFY(QTest::qWaitForWindowExposed(&w));
        MessageBoxAnswerer unexpected({});

        const QStringList expected{
            "page-02-register-sideways.jpg",     "page-03-04-accounts.jpg",
            "page-05-proclamation.tif [p. 001]", "page-05-proclamation.tif [p. 002]",
            "page-05-proclamation.tif [p. 003]", "page-06-deed.pdf p. 001.jpg",
            "page-06-deed.pdf p. 002.jpg"};
        w.Editor()->setFocus();
        QTest::keyClicks(w.Editor(), "Register of the parish");
        for (const QString& entry : expected) {
            w.ImageNavigator()->NextPictActnExecute();
            QTRY_COMPARE_WITH_TIMEOUT(w.ImageNavigator()->ShownEntry(), project + "/" + entry,
                                      30000);
            QTRY_VERIFY_WITH_TIMEOUT(!w.Pdf()->PdfThreadRunning(), 30000);
        }
        QVERIFY(unexpected.seen().empty());
        QFile text(project + "/page-01-register.rtf");
        QVERIFY(text.open(QIODevice::ReadOnly));
        QVERIFY(text.readAll().contains("Register of the parish"));
        QVERIFY(w.close());
    }
};

QTEST_MAIN(tst_SampleProjectWalk)
#include "tst_SampleProjectWalk.moc"
