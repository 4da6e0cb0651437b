// Scanning through SANE's `test` backend, configured in a folder of the test's own
// (SANE_CONFIG_DIR), so that no scanner or setting of the machine is touched: the devices
// listed, a page scanned on a worker thread while the window stays alive, the page saved as
// each file type and made the current image, the name completed for the chosen type and
// the question before replacing asked for that name, and the scans that must save nothing
// (cancelled, failing, no scanner).
#include "FileDialogAnswerer.h"
#include "MessageBoxAnswerer.h"
#include "QuilIniConverter.h"
#include "SaneScanner.h"
#include "ScanFiles.h"
#include "TImageNavigator.h"
#include "TMainForm.h"
#include "TPellImgView.h"
#include "TScannerController.h"

#include <QComboBox>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QImageReader>
#include <QListWidget>
#include <QProgressDialog>
#include <QPushButton>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTest>
#include <QThread>
#include <QTimer>

using ScanFiles::TScanFileType;

namespace {

QTemporaryDir g_saneConfig;

// The backend list and the test backend's settings; SANE reads them at each start.
void configureSane(const QByteArray& backends, const QByteArray& testOptions = {}) {
    QFile dll(g_saneConfig.filePath(QStringLiteral("dll.conf")));
    QVERIFY(dll.open(QIODevice::WriteOnly));
    dll.write(backends);
    dll.close();
    QFile test(g_saneConfig.filePath(QStringLiteral("test.conf")));
    QVERIFY(test.open(QIODevice::WriteOnly));
    test.write(
        "number_of_devices 2\nmode Color\ndepth 8\nresolution 50.0\n"
        "test-picture \"Color pattern\"\ntl_x 0.0\ntl_y 0.0\nbr_x 40.0\nbr_y 50.0\n" +
        testOptions);
}

QByteArray formatOf(const QString& file) {
    QImageReader reader(file);
    return reader.format();
}

}  // namespace

class tst_Scanner : public QObject {
    Q_OBJECT
private:
    std::unique_ptr<QTemporaryDir> m_dir;
    std::unique_ptr<TMainForm> m_window;

    QString path(const QString& name) const { return m_dir->filePath(name); }
    TScannerController* scanner() const { return m_window->Scanner(); }

    // Answers the save dialog with `name`, choosing the file type first.
    std::unique_ptr<FileDialogAnswerer> answerSave(const QString& name, TScanFileType type) {
        auto files = std::make_unique<FileDialogAnswerer>(std::deque<QString>{name});
        files->setPrepare([type](QFileDialog* dialog) {
            dialog->selectNameFilter(dialog->nameFilters()[int(type) - 1]);
        });
        return files;
    }

private slots:
    void initTestCase() {
        QStandardPaths::setTestModeEnabled(true);
        QVERIFY(g_saneConfig.isValid());
        qputenv("SANE_CONFIG_DIR", QFile::encodeName(g_saneConfig.path()));
    }
    void init() {
        configureSane("test\n");
        m_dir = std::make_unique<QTemporaryDir>();
        IniLocatorInput in;
        in.appDataFolder = path(QStringLiteral("config"));
        in.programFolder = path(QStringLiteral("program"));
        in.language = QStringLiteral("en");
        m_window = std::make_unique<TMainForm>(LocateIniFile(in).location, CommandLineOptions{});
        m_window->show();
        QVERIFY(QTest::qWaitForWindowExposed(m_window.get()));
        // A page shown from the project's folder: the scans are proposed beside it.
        QDir().mkpath(path(QStringLiteral("pages")));
        QImage page(60, 40, QImage::Format_RGB32);
        page.fill(Qt::white);
        QVERIFY(page.save(path(QStringLiteral("pages/page1.png"))));
        m_window->ImageNavigator()->OpenPicture(path(QStringLiteral("pages/page1.png")));
    }
    void cleanup() {
        m_window.reset();
        m_dir.reset();
    }

    // Cancelled, the scan stops before the page is read and hands nothing on.
    void cancelledScanGivesNoPage() {
        const std::atomic<bool> cancel{true};
        const TScanResult result = SaneScanner::ScanPage(QStringLiteral("test:0"), &cancel);
        QCOMPARE(result.Result, TScanResult::Cancelled);
        QVERIFY(result.Image.isNull());
        QVERIFY(!result.Error.isEmpty());
    }

    // The backend stops its reader thread at the end of each page and after a failed read;
    // stopped at the wrong moment it used to take the scan down with it, which never ended.
    // Many scans in a row, on a worker as in the program, must each end with their result.
    void scansInARowAllEnd_data() {
        QTest::addColumn<QByteArray>("options");
        QTest::addColumn<int>("result");
        QTest::newRow("whole pages") << QByteArray() << int(TScanResult::Scanned);
        QTest::newRow("jammed") << QByteArray(
                                       "enable-test-options true\n"
                                       "read-status-code \"SANE_STATUS_JAMMED\"\n")
                                << int(TScanResult::Failed);
    }
    void scansInARowAllEnd() {
        QFETCH(QByteArray, options);
        QFETCH(int, result);
        configureSane("test\n", options);
        constexpr int scans = 1000;
        std::atomic<int> ended{0};
        std::atomic<int> wrong{0};
        QThread* worker = QThread::create([&] {
            for (int i = 0; i < scans; ++i) {
                if (SaneScanner::ScanPage(QStringLiteral("test:0")).Result != result)
                    ++wrong;
                ++ended;
            }
        });
        worker->start();
        // A scan that never ends leaves its thread behind; the test fails rather than hangs.
        if (!worker->wait(QDeadlineTimer(60000)))
            QFAIL(
                qPrintable(QStringLiteral("scan %1 of %2 never ended").arg(ended + 1).arg(scans)));
        delete worker;
        QCOMPARE(ended.load(), scans);
        QCOMPARE(wrong.load(), 0);
    }

    void finalNames_data() {
        QTest::addColumn<QString>("chosen");
        QTest::addColumn<int>("type");
        QTest::addColumn<QString>("final");
        QTest::newRow("bare name, JPEG") << "/p/Scan1" << 1 << "/p/Scan1.jpg";
        QTest::newRow("png typed, JPEG chosen") << "/p/page7.png" << 1 << "/p/page7.jpg";
        QTest::newRow("jpeg typed, BMP chosen") << "/p/a.jpeg" << 2 << "/p/a.bmp";
        QTest::newRow("dot in the folder only") << "/p.q/scan" << 3 << "/p.q/scan.png";
    }
    void finalNames() {
        QFETCH(QString, chosen);
        QFETCH(int, type);
        QFETCH(QString, final);
        QCOMPARE(ScanFiles::FinalName(chosen, TScanFileType(type)), final);
    }

    void sourceChooserListsTheTestDevices() {
        const QList<TScanDevice> devices = SaneScanner::ListDevices();
        QStringList names;
        for (const TScanDevice& d : devices)
            names << d.Name;
        QVERIFY2(names.contains(QStringLiteral("test:0")), qPrintable(names.join(',')));
        QStringList shown;
        QTimer::singleShot(0, this, [&shown] {
            QTRY_VERIFY(QApplication::activeModalWidget());
            auto* list = QApplication::activeModalWidget()->findChild<QListWidget*>(
                QStringLiteral("SourceList"));
            QVERIFY(list);
            for (int i = 0; i < list->count(); ++i)
                shown << list->item(i)->text();
            list->setCurrentRow(1);
            qobject_cast<QDialog*>(QApplication::activeModalWidget())->accept();
        });
        scanner()->GetTwainSource();
        QCOMPARE(shown.size(), devices.size());
        QCOMPARE(scanner()->Device(), QStringLiteral("test:1"));
    }

    // Each type saves its own format under its own extension; the saved page becomes the
    // current image and stands in the refreshed list.
    void scanSavedAsEachType_data() {
        QTest::addColumn<int>("type");
        QTest::addColumn<QString>("file");
        QTest::addColumn<QByteArray>("format");
        QTest::newRow("JPEG") << 1 << "Scan1.jpg" << QByteArray("jpeg");
        QTest::newRow("BMP") << 2 << "Scan1.bmp" << QByteArray("bmp");
        QTest::newRow("PNG") << 3 << "Scan1.png" << QByteArray("png");
    }
    void scanSavedAsEachType() {
        QFETCH(int, type);
        QFETCH(QString, file);
        QFETCH(QByteArray, format);
        scanner()->SetDevice(QStringLiteral("test:0"));
        // The window keeps working while the page comes in.
        int ticks = 0;
        QTimer ticker;
        connect(&ticker, &QTimer::timeout, [&ticks] { ++ticks; });
        ticker.start(5);
        MessageBoxAnswerer boxes({});
        // The proposal, typed as it stands, with the type chosen.
        const auto answer = answerSave(path(QStringLiteral("pages/Scan1")), TScanFileType(type));
        const FileDialogAnswerer& files = *answer;
        scanner()->GetTwainImage();
        QCOMPARE(boxes.seen().size(), std::size_t(0));
        QCOMPARE(files.seen().size(), std::size_t(1));
        QCOMPARE(files.seen()[0].proposed, QStringLiteral("Scan1"));
        QCOMPARE(files.seen()[0].directory, path(QStringLiteral("pages")));
        const QString saved = path(QStringLiteral("pages/") + file);
        QVERIFY(QFile::exists(saved));
        QCOMPARE(formatOf(saved), format);
        QCOMPARE(QImage(saved).size(), m_window->ImgView()->Bitmap().size());
        QVERIFY(ticks > 0);
        QCOMPARE(m_window->GlobalSettings()->PictFile(), saved);
        auto* combo = m_window->findChild<QComboBox*>(QStringLiteral("PictFileCombo"));
        QVERIFY(combo);
        QCOMPARE(combo->count(), 2);
        QCOMPARE(combo->currentText(), file);
        QCOMPARE(scanner()->ScanCounter(), 1);
    }

    // The question before replacing is asked for the name the page is saved under.
    void replaceQuestionForTheFinalName_data() {
        QTest::addColumn<QString>("existing");
        QTest::addColumn<QString>("typed");
        QTest::addColumn<int>("type");
        QTest::addColumn<bool>("asked");
        QTest::newRow("typed .jpg, PNG chosen, the .png exists") << "page.png"
                                                                 << "page.jpg" << 3 << true;
        QTest::newRow("typed .jpg that exists, PNG chosen") << "page.jpg"
                                                            << "page.jpg" << 3 << false;
    }
    void replaceQuestionForTheFinalName() {
        QFETCH(QString, existing);
        QFETCH(QString, typed);
        QFETCH(int, type);
        QFETCH(bool, asked);
        QFile old(path(QStringLiteral("pages/") + existing));
        QVERIFY(old.open(QIODevice::WriteOnly));
        old.write("old");
        old.close();
        scanner()->SetDevice(QStringLiteral("test:0"));
        MessageBoxAnswerer boxes({QMessageBox::No});
        const auto files = answerSave(path(QStringLiteral("pages/") + typed), TScanFileType(type));
        const QString saved = scanner()->TwainScanningDone(SaneScanner::ScanPage("test:0").Image);
        QCOMPARE(boxes.seen().size(), std::size_t(asked ? 1 : 0));
        if (asked) {
            QCOMPARE(boxes.seen()[0].text, path(QStringLiteral("pages/page.png")) +
                                               QStringLiteral(" already exists.\nDo you want to "
                                                              "replace it?"));
            QVERIFY(saved.isEmpty());
        } else {
            QCOMPARE(saved, path(QStringLiteral("pages/page.png")));
        }
        QCOMPARE(QFile(old.fileName()).size(), 3);
    }

    // A scanner that fails and no scanner at all: told, and nothing saved.
    void scansThatSaveNothing_data() {
        QTest::addColumn<QByteArray>("backends");
        QTest::addColumn<QByteArray>("options");
        QTest::addColumn<QString>("told");
        QTest::newRow("jammed") << QByteArray("test\n")
                                << QByteArray(
                                       "enable-test-options true\n"
                                       "read-status-code \"SANE_STATUS_JAMMED\"\n")
                                << "The page could not be scanned.";
        QTest::newRow("no scanner") << QByteArray("\n") << QByteArray() << "No scanner";
    }
    void scansThatSaveNothing() {
        QFETCH(QByteArray, backends);
        QFETCH(QByteArray, options);
        QFETCH(QString, told);
        configureSane(backends, options);
        const QStringList before = QDir(path(QStringLiteral("pages"))).entryList(QDir::Files);
        MessageBoxAnswerer boxes({QMessageBox::Ok});
        FileDialogAnswerer files({QStringLiteral("should-not-be-asked")});
        QElapsedTimer clock;
        clock.start();
        scanner()->GetTwainImage();
        QVERIFY(clock.elapsed() < 60000);
        QCOMPARE(files.seen().size(), std::size_t(0));
        QCOMPARE(boxes.seen().size(), std::size_t(1));
        QVERIFY2(boxes.seen()[0].text.startsWith(told), qPrintable(boxes.seen()[0].text));
        QCOMPARE(QDir(path(QStringLiteral("pages"))).entryList(QDir::Files), before);
        QCOMPARE(m_window->GlobalSettings()->PictFile(), path(QStringLiteral("pages/page1.png")));
    }
};

QTEST_MAIN(tst_Scanner)
#include "tst_Scanner.moc"
