// Unlucky situations on the real main window: the text file vanishing or turning read-only
// while it is open, a full disk during a save, a folder of 100,000 images and a symlink
// loop in the image folder. Each ends in a clear message (or goes on as if nothing had
// happened), takes boundedly more memory, and loses nothing the user typed.
#include "FileDialogAnswerer.h"
#include "MessageBoxAnswerer.h"
#include "PeakMemory.h"
#include "QuilIniConverter.h"
#include "RtfReader.h"
#include "TImageNavigator.h"
#include "TMainForm.h"
#include "TPellImgView.h"
#include "TPictFileCombo.h"
#include "TTextDocumentController.h"

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTest>
#include <QTextDocument>
#include <QTextEdit>

#include <sys/stat.h>
#include <unistd.h>

namespace {

// Compared with the peak growth in MiB over one save and over opening and paging in the huge
// folder; the window's own start-up is outside both measurements.
constexpr qint64 memoryBoundMiB = 512;

// A file that can't be opened reads as a marker and not as empty bytes, so a vanished file never
// compares equal to an empty one.
QByteArray readFile(const QString& name) {
    QFile f(name);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray("<missing>");
}

// True only for a program that started, ended within QProcess's default wait of 30 seconds, did
// not crash and returned 0. The exit status is tested before the exit code, which means nothing
// after a crash.
bool run(const QString& program, const QStringList& arguments) {
    QProcess p;
    p.start(program, arguments);
    return p.waitForFinished() && p.exitStatus() == QProcess::NormalExit && p.exitCode() == 0;
}

// A small tmpfs mounted for the life of the object (root only).
class SmallDisk {
public:
    SmallDisk(const QString& folder, const char* size) : m_folder(folder) {
        QDir().mkpath(folder);
        // For any user but root the && stops before mount is run. Failure is only recorded, so the
        // caller has to ask mounted() before relying on the size limit.
        m_mounted = ::geteuid() == 0 &&
                    run(QStringLiteral("mount"),
                        {QStringLiteral("-t"), QStringLiteral("tmpfs"), QStringLiteral("-o"),
                         QStringLiteral("size=%1").arg(size), QStringLiteral("tmpfs"), folder});
    }
    // The lazy unmount (-l) detaches the folder even while something still has a file open there.
    // Without a mount of its own the object leaves the folder alone.
    ~SmallDisk() {
        if (m_mounted)
            run(QStringLiteral("umount"), {QStringLiteral("-l"), m_folder});
    }
    bool mounted() const { return m_mounted; }

private:
    QString m_folder;
    bool m_mounted = false;
};

}  // namespace

class tst_UnluckySituations : public QObject {
    Q_OBJECT
private:
    // Replaced before every test function and every data row, which deletes the previous folder
    // with its settings and files. Windows are locals of the tests, so they are gone by then.
    std::unique_ptr<QTemporaryDir> m_dir;

    // Starts the window on settings inside m_dir. QVERIFY can't be used in a function that returns
    // a value, so a window that never appears is reported as null and each caller verifies the
    // pointer.
    std::unique_ptr<TMainForm> start() {
        IniLocatorInput in;
        in.appDataFolder = m_dir->filePath(QStringLiteral("config"));
        in.programFolder = m_dir->filePath(QStringLiteral("program"));
        in.language = QStringLiteral("en");
        auto w = std::make_unique<TMainForm>(LocateIniFile(in).location, CommandLineOptions{});
        w->resize(1000, 800);
        w->show();
        if (!QTest::qWaitForWindowExposed(w.get()))
            return nullptr;
        return w;
    }

    // Writes a small white PNG, creating the folder if needed, and returns its full path. The
    // tests with an image folder rely on the first call to create it.
    QString page(const QString& folder, const QString& name) {
        QImage image(60, 80, QImage::Format_RGB32);
        image.fill(Qt::white);
        const QString path = QDir(folder).filePath(name);
        QDir().mkpath(folder);
        image.save(path, "PNG");
        return path;
    }

private slots:
    void initTestCase() { QStandardPaths::setTestModeEnabled(true); }
    void init() { m_dir = std::make_unique<QTemporaryDir>(); }

    void savingAfterTheFileChanged_data() {
        QTest::addColumn<QString>("situation");
        QTest::addColumn<QString>("reason");  // the message's second line; empty: saved
        QTest::newRow("file removed: written again") << "removed" << QString();
        QTest::newRow("folder removed") << "folder removed"
                                        << "No such file or directory";
        QTest::newRow("file made read-only") << "read-only"
                                             << "The file is read-only.";
        QTest::newRow("disk full") << "disk full"
                                   << "No space left on device";
    }
    void savingAfterTheFileChanged() {
        QFETCH(QString, situation);
        QFETCH(QString, reason);
        const QString folder = m_dir->filePath(QStringLiteral("texts"));
        // Declared before the window, so destroyed after it: the disk is unmounted only once the
        // window is gone.
        std::unique_ptr<SmallDisk> disk;
        if (situation == QLatin1String("disk full")) {
            // 64k is 65,536 bytes: room for the first short save, but not for the 200,000
            // characters pasted later.
            disk = std::make_unique<SmallDisk>(folder, "64k");
            if (!disk->mounted())
                QSKIP("a small disk needs root and tmpfs");
        }
        QDir().mkpath(folder);
        const QString file = QDir(folder).filePath(QStringLiteral("letter.rtf"));
        auto w = start();
        QVERIFY(w);
        TTextDocumentController* text = w->TextDocument();
        QVERIFY(text->EditorLoadFileOrNew(file, false, false, true));
        w->Editor()->setFocus();
        QTest::keyClicks(w->Editor(), "Saved once.");
        QVERIFY(text->DoTextSave());
        // The bytes of the good save, which a failed second save must leave untouched.
        const QByteArray saved = readFile(file);

        QTest::keyClick(w->Editor(), Qt::Key_Return);
        QTest::keyClicks(w->Editor(), "Typed after the save.");
        if (situation == QLatin1String("removed")) {
            QVERIFY(QFile::remove(file));
        } else if (situation == QLatin1String("folder removed")) {
            QVERIFY(QDir(folder).removeRecursively());
        } else if (situation == QLatin1String("read-only")) {
            // Only the file loses its write permission; the folder stays writable, so replacing
            // the file by a rename would still be possible. The save is expected to refuse all the
            // same.
            QVERIFY(QFile::setPermissions(file, QFile::ReadOwner | QFile::ReadGroup));
        } else {
            // Pasted: far more than the disk holds.
            w->Editor()->insertPlainText(QString(200000, QLatin1Char('x')));
        }
        const QString typed = w->Editor()->toPlainText();

        // Set up after the first save, so seen() holds only the boxes of the second one.
        MessageBoxAnswerer answerer({QMessageBox::Ok});
        PeakMemory memory;
        // Kept in a variable because the memory and the editor's text are checked for success and
        // failure alike before the result is judged.
        const bool ok = text->DoTextSave();
        QVERIFY(memory.GrowthMiB() < memoryBoundMiB);
        QCOMPARE(w->Editor()->toPlainText(), typed);
        if (reason.isEmpty()) {
            QVERIFY(ok);
            QVERIFY(answerer.seen().empty());
            QVERIFY(readFile(file).contains("Typed after the save."));
            QVERIFY(!w->windowTitle().contains(QLatin1String("(Modified)")));
            return;
        }
        QVERIFY(!ok);
        // Checked before seen()[0] is used, and it also rules out a second box for the same
        // failure.
        QCOMPARE(answerer.seen().size(), size_t(1));
        QCOMPARE(answerer.seen()[0].caption, QString("Error saving file"));
        QCOMPARE(answerer.seen()[0].text,
                 QStringLiteral("Couldn't save file %1.\n%2").arg(file, reason));
        QVERIFY(w->windowTitle().endsWith(QLatin1String("(Modified)")));
        // With the folder gone there is no old file to compare. In the other failing rows the old
        // text must survive byte for byte, so a save may not truncate it before the new one is
        // complete.
        if (situation != QLatin1String("folder removed")) {
            QCOMPARE(readFile(file), saved);
            // No temporary file is left behind either.
            QCOMPARE(QDir(folder).entryList(QDir::Files | QDir::Hidden),
                     QStringList{QStringLiteral("letter.rtf")});
        }
        // Saved under another name, everything typed is there.
        const QString elsewhere = m_dir->filePath(QStringLiteral("rescued.rtf"));
        // This path lies in m_dir beside the texts folder, so neither the full disk nor the
        // removed folder affects it.
        FileDialogAnswerer saveAs({elsewhere});
        QVERIFY(text->DoSaveAs());
        QTextDocument rescued;
        QVERIFY(RtfReader::Read(readFile(elsewhere), &rescued).Ok);
        QCOMPARE(rescued.toPlainText(), typed);
    }

    void aFolderOf100000Images() {
        const QString folder = m_dir->filePath(QStringLiteral("pages"));
        // Hard links: a hundred thousand images without a hundred thousand files' data (a
        // new image every 50,000, below the file systems' limits on links).
        QByteArray target;
        for (int i = 1; i <= 100000; ++i) {
            // Padded to six digits so that order by name is order by number: p050000 comes
            // 50,000th, at index 49999.
            const QString name = QStringLiteral("p%1.png").arg(i, 6, 10, QLatin1Char('0'));
            // True for i = 1 and i = 50001, so p000001 and p050001 are real files and each gets
            // 49,999 further links.
            if (i % 50000 == 1) {
                target = QFile::encodeName(page(folder, name));
                continue;
            }
            QVERIFY(::link(target.constData(),
                           QFile::encodeName(QDir(folder).filePath(name)).constData()) == 0);
        }
        auto w = start();
        QVERIFY(w);
        TImageNavigator* nav = w->ImageNavigator();
        const QString middle = QDir(folder).filePath(QStringLiteral("p050000.png"));

        PeakMemory memory;
        nav->OpenPicture(middle);
        QCOMPARE(w->ImgView()->LastFile(), middle);
        QCOMPARE(nav->PictFileCombo()->count(), 100000);
        QCOMPARE(nav->PictFileCombo()->currentIndex(), 49999);
        // Steps from a link to the first image onto p050001, the second real file.
        nav->NextPictActnExecute();
        QCOMPARE(w->ImgView()->LastFile(), QDir(folder).filePath(QStringLiteral("p050001.png")));
        QCOMPARE(nav->PictFileCombo()->currentIndex(), 50000);
        nav->PrevPictActnExecute();
        QCOMPARE(w->ImgView()->LastFile(), middle);
        QVERIFY2(memory.GrowthMiB() < memoryBoundMiB,
                 qPrintable(QStringLiteral("%1 MiB").arg(memory.GrowthMiB())));
    }

    void aSymlinkLoopInTheImageFolder() {
        const QString folder = m_dir->filePath(QStringLiteral("pages"));
        const QString real = page(folder, QStringLiteral("page1.png"));
        // symlink() stores the target as given and doesn't check that it exists, so a.png can
        // point to b.png before b.png is made. Relative targets are resolved from the link's own
        // folder.
        const auto link = [&](const char* target, const char* name) {
            return ::symlink(
                       target,
                       QFile::encodeName(QDir(folder).filePath(QLatin1String(name))).constData()) ==
                   0;
        };
        QVERIFY(link("loop.png", "loop.png"));
        QVERIFY(link("b.png", "a.png"));
        QVERIFY(link("a.png", "b.png"));
        QVERIFY(link(".", "sub"));
        // Since sub leads back to this folder, sub/sub/sub/deep.png is deep.png itself: a loop
        // that runs through a directory.
        QVERIFY(link("sub/sub/sub/deep.png", "deep.png"));
        auto w = start();
        QVERIFY(w);
        TImageNavigator* nav = w->ImageNavigator();
        nav->OpenPicture(real);
        QCOMPARE(w->ImgView()->LastFile(), real);
        // Only the image that can be read is listed; the loops lead nowhere.
        QStringList items;
        for (int i = 0; i < nav->PictFileCombo()->count(); ++i)
            items << nav->PictFileCombo()->itemText(i);
        QCOMPARE(items, QStringList{QStringLiteral("page1.png")});

        // Opened by name all the same, a loop gives a message and the page stays.
        MessageBoxAnswerer answerer({QMessageBox::Ok});
        nav->OpenPicture(QDir(folder).filePath(QStringLiteral("loop.png")));
        QCOMPARE(answerer.seen().size(), size_t(1));
        QCOMPARE(answerer.seen()[0].caption, QString("Error loading image"));
        // The failed load must not replace the last file shown.
        QCOMPARE(w->ImgView()->LastFile(), real);
    }
};

QTEST_MAIN(tst_UnluckySituations)
#include "tst_UnluckySituations.moc"
