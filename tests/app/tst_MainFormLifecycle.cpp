// The main window's life end to end: first start and close, a second start reading the
// same values, the close question, the refusal during a PDF extraction, and a damaged
// settings file.
#include "FileDialogAnswerer.h"
#include "IniFile.h"
#include "MessageBoxAnswerer.h"
#include "QuilIniConverter.h"
#include "TImageNavigator.h"
#include "TMainForm.h"
#include "TestIniLocation.h"

#include <QFile>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTest>
#include <QTextEdit>

class tst_MainFormLifecycle : public QObject {
    Q_OBJECT
private:
    QTemporaryDir m_dir;

    IniLocation locate() {
        const IniLocation where = LocateTestIni(m_dir.path());
        [&] { QVERIFY(!where.IniFilePath.isEmpty()); }();
        return where;
    }

private slots:
    void initTestCase() { QStandardPaths::setTestModeEnabled(true); }
    void init() {
        QDir(m_dir.path()).removeRecursively();
        QDir().mkpath(m_dir.path());
    }

    void firstStartAndCloseLeaveAReadableFile() {
        const IniLocation where = locate();
        {
            TMainForm w(where, {});
            w.show();
            QVERIFY(QTest::qWaitForWindowExposed(&w));
            QCOMPARE(w.windowTitle(), QString("Quillan 2.6.0 BETA - (new)"));
            w.GlobalSettings()->SetZoomStep(25);
            w.GlobalSettings()->SetPictFile(m_dir.filePath("pages/p1.jpg"));
            QVERIFY(w.close());
        }
        IniFile f;
        QCOMPARE(f.load(where.IniFilePath).status, IniFile::LoadStatus::Ok);
        const QStringList keys = f.keys("TMainForm");
        for (const char* k : {"HelpFile", "ProgramVersion", "ZoomStep", "LastPictFile",
                              "LastEditPos", "CurrentImagePage", "VertPictPos", "HorPictPos",
                              "Zoom", "Brightness", "TimeSpent", "TimerNotation", "WindowWidth"}) {
            QVERIFY2(keys.contains(k), k);
        }
        const QByteArray first = [&] {
            QFile file(where.IniFilePath);
            file.open(QIODevice::ReadOnly);
            return file.readAll();
        }();

        // A second start reads the same values back and, closed at once, writes them unchanged.
        {
            TMainForm w(where, {});
            QCOMPARE(w.GlobalSettings()->ZoomStep(), 25);
            QCOMPARE(w.GlobalSettings()->PictFile(), m_dir.filePath("pages/p1.jpg"));
            // The stored image is gone: its warning is shown and nothing else changes.
            MessageBoxAnswerer answerer({QMessageBox::Ok});
            w.show();
            QVERIFY(QTest::qWaitForWindowExposed(&w));
            QCOMPARE(answerer.seen().size(), size_t(1));
            QCOMPARE(answerer.seen().front().caption, QString("Error loading image"));
            QVERIFY(w.close());
        }
        QFile file(where.IniFilePath);
        QVERIFY(file.open(QIODevice::ReadOnly));
        QCOMPARE(file.readAll(), first);
    }

    void closeQuestion_data() {
        QTest::addColumn<QMessageBox::StandardButton>("answer");
        QTest::addColumn<bool>("closes");
        QTest::newRow("cancel keeps the window and the text") << QMessageBox::Cancel << false;
        QTest::newRow("no closes without saving") << QMessageBox::No << true;
        // Yes on an untitled text opens Save As; cancelling it keeps the window open.
        QTest::newRow("yes with a failed save keeps the window") << QMessageBox::Yes << false;
    }
    void closeQuestion() {
        QFETCH(QMessageBox::StandardButton, answer);
        QFETCH(bool, closes);
        TMainForm w(locate(), {});
        w.show();
        QVERIFY(QTest::qWaitForWindowExposed(&w));
        QTest::keyClicks(w.Editor(), "A line of text");
        MessageBoxAnswerer answerer({answer, QMessageBox::Ok});
        FileDialogAnswerer saveAs({QString()});
        QCOMPARE(w.close(), closes);
        QCOMPARE(saveAs.seen().size(), size_t(answer == QMessageBox::Yes ? 1 : 0));
        QVERIFY(!answerer.seen().empty());
        QCOMPARE(answerer.seen().front().caption, QString("Save file?"));
        QCOMPARE(answerer.seen().front().text,
                 QString("The text in the current file has changed.\nSave this file?"));
        QCOMPARE(w.Editor()->toPlainText(), QString("A line of text"));
        if (!closes)
            QVERIFY(w.isVisible());
    }

    void closingIsRefusedDuringAPdfExtraction() {
        TMainForm w(locate(), {});
        w.show();
        QVERIFY(QTest::qWaitForWindowExposed(&w));
        QTest::keyClicks(w.Editor(), "typed");
        w.PdfThreadRunning = true;
        {
            MessageBoxAnswerer answerer({QMessageBox::Ok});
            QVERIFY(!w.close());
            QCOMPARE(answerer.seen().size(), size_t(1));  // no save question behind the refusal
            QCOMPARE(answerer.seen()[0].caption, QString("Cannot close program"));
            QCOMPARE(
                answerer.seen()[0].text,
                QString(
                    "The program cannot close at the moment: the pdf extraction is not yet done!"));
        }
        w.PdfThreadRunning = false;
        MessageBoxAnswerer again({QMessageBox::No});
        QVERIFY(w.close());
    }

    void damagedSettingsFileIsKeptAndReported() {
        const IniLocation where = locate();
        QFile f(where.IniFilePath);
        QVERIFY(f.open(QIODevice::WriteOnly));
        f.write(QByteArray("[TMainForm]\nZoomStep=33\n\0\0\0\x7f garbage\n", 37));
        f.close();
        MessageBoxAnswerer answerer({QMessageBox::Ok});
        {
            TMainForm w(where, {});
            QCOMPARE(answerer.seen().size(), size_t(1));
            QVERIFY(answerer.seen()[0].text.contains(where.IniFilePath + ".damaged"));
            QCOMPARE(w.GlobalSettings()->ZoomStep(), 33);  // what could be read is kept
            w.show();
            QVERIFY(w.close());
        }
        QVERIFY(QFile::exists(where.IniFilePath + ".damaged"));
        IniFile reread;
        QCOMPARE(reread.load(where.IniFilePath).status, IniFile::LoadStatus::Ok);
        QCOMPARE(reread.value("TMainForm", "ZoomStep").value(), QString("33"));
    }

    void loadFilesOnStartupOffStartsEmpty() {
        const IniLocation where = locate();
        QFile f(where.IniFilePath);
        QVERIFY(f.open(QIODevice::Append));
        f.write("LoadFilesOnStartup=0\nLastEditFile=/texts/a.rtf\nLastPictFile=/pages/a.jpg\n");
        f.close();
        TMainForm w(where, {});
        w.show();
        QVERIFY(QTest::qWaitForWindowExposed(&w));
        QCOMPARE(w.GlobalSettings()->EditFile(), QString("(new)"));  // the untitled marker
        QVERIFY(w.windowTitle().endsWith("(new)"));
        QVERIFY(w.close());
    }

    // A page turn writes the settings file, so that a program killed afterwards still
    // starts at the page and text it was on.
    void pageTurnWritesTheSettingsFile() {
        const QString project = m_dir.filePath("project");
        const QString sample = QStringLiteral(QUILLAN_SOURCE_DIR) + "/resources/sample/";
        QDir().mkpath(project);
        for (const char* page : {"page-01-register.jpg", "page-02-register-sideways.jpg"})
            QVERIFY(QFile::copy(sample + page, project + "/" + page));
        const IniLocation where = locate();
        QFile f(where.IniFilePath);
        QVERIFY(f.open(QIODevice::Append));
        f.write("EachPhotoApart=1\nSaveDontAsk=1\nLastPictFile=" +
                (project + "/page-01-register.jpg").toUtf8() +
                "\nLastEditFile=" + (project + "/page-01-register.rtf").toUtf8() + "\n");
        f.close();

        TMainForm w(where, {});
        w.show();
        QVERIFY(QTest::qWaitForWindowExposed(&w));
        QTest::keyClicks(w.Editor(), "Page one");
        w.ImageNavigator()->NextPictActnExecute();
        QTRY_COMPARE(w.ImageNavigator()->ShownEntry(), project + "/page-02-register-sideways.jpg");
        QTest::keyClicks(w.Editor(), "Page");

        IniFile onDisk;  // read while the program still runs, as after a kill
        QCOMPARE(onDisk.load(where.IniFilePath).status, IniFile::LoadStatus::Ok);
        QCOMPARE(onDisk.value("TMainForm", "LastPictFile").value_or(QString()),
                 project + "/page-02-register-sideways.jpg");
        QCOMPARE(onDisk.value("TMainForm", "LastEditFile").value_or(QString()),
                 project + "/page-02-register-sideways.rtf");
        QCOMPARE(onDisk.value("TMainForm", "CurrentImagePage").value_or(QString()), QString("1"));
        QVERIFY(QFile::exists(project + "/page-01-register.rtf"));
        w.Editor()->document()->setModified(false);
        QVERIFY(w.close());
    }

    void commandLineProjectIsOpened() {
        const IniLocation where = locate();
        QFile f(where.IniFilePath);
        QVERIFY(f.open(QIODevice::Append));
        f.write(
            "[TMainForm\\Projects]\nCount=1\nItem0=Letters\n[TMainForm\\Projects\\Letters]\nZoom="
            "175\n");
        f.close();
        CommandLineOptions options;
        options.Project = "letters";
        TMainForm w(where, options);
        QCOMPARE(w.GlobalSettings()->ProjectName(), QString("Letters"));
        QCOMPARE(w.GlobalSettings()->ImageZoom(), 175);
    }
};

QTEST_MAIN(tst_MainFormLifecycle)
#include "tst_MainFormLifecycle.moc"
