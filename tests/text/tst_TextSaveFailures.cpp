// A save that the system refuses, on the real main window: the message names the file and
// gives the system's own reason (no permission, a full disk, a read-only file system), and
// the text stays as it was, still modified.
//
// The full disk and the read-only file system are small tmpfs mounts in a mount namespace
// of this test's own (a user namespace makes that possible without privileges); the
// capabilities are then dropped, so that folder permissions hold even for root. Where the
// system allows no namespaces, those cases are skipped.
#include "EffectiveCapabilities.h"
#include "FileDialogAnswerer.h"
#include "MessageBoxAnswerer.h"
#include "QuilIniConverter.h"
#include "TMainForm.h"
#include "TTextDocumentController.h"

#include <QDir>
#include <QFile>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTest>
#include <QTextEdit>

#include <fcntl.h>
#include <linux/capability.h>
#include <sched.h>
#include <sys/mount.h>
#include <sys/stat.h>
#include <sys/syscall.h>
#include <unistd.h>
#include <cerrno>
#include <cstring>

namespace {

struct FailingFolders {
    QByteArray base;       // a private temporary folder
    bool mounted = false;  // the tmpfs folders below exist
    QString why;           // why they do not
};
FailingFolders g_folders;

bool writeProcFile(const char* name, const QByteArray& text) {
    const int fd = ::open(name, O_WRONLY | O_CLOEXEC);
    if (fd < 0)
        return false;
    const bool ok = ::write(fd, text.constData(), size_t(text.size())) == text.size();
    ::close(fd);
    return ok;
}

// Runs before anything starts a thread: a threaded process cannot enter a user namespace.
void prepareFailingFolders() {
    QByteArray pattern = QFile::encodeName(QDir::tempPath()) + "/quillan-savefail-XXXXXX";
    if (!::mkdtemp(pattern.data())) {
        g_folders.why = QStringLiteral("no temporary folder");
        return;
    }
    g_folders.base = pattern;
    const QByteArray uid = QByteArray::number(::getuid());
    const QByteArray gid = QByteArray::number(::getgid());
    if (::unshare(CLONE_NEWUSER | CLONE_NEWNS) != 0) {
        g_folders.why = QStringLiteral("no namespaces here: %1").arg(strerror(errno));
        return;
    }
    writeProcFile("/proc/self/setgroups", "deny");
    if (!writeProcFile("/proc/self/uid_map", "0 " + uid + " 1") ||
        !writeProcFile("/proc/self/gid_map", "0 " + gid + " 1") ||
        ::mount(nullptr, "/", nullptr, MS_REC | MS_PRIVATE, nullptr) != 0) {
        g_folders.why = QStringLiteral("the namespace could not be set up");
        return;
    }
    const QByteArray full = pattern + "/full";
    const QByteArray readOnly = pattern + "/readonly";
    ::mkdir(full.constData(), 0755);
    ::mkdir(readOnly.constData(), 0755);
    if (::mount("tmpfs", full.constData(), "tmpfs", 0, "size=64k") != 0 ||
        ::mount("tmpfs", readOnly.constData(), "tmpfs", MS_RDONLY, "size=64k") != 0) {
        g_folders.why = QStringLiteral("tmpfs could not be mounted: %1").arg(strerror(errno));
        return;
    }
    // Fill the small disk to the last byte.
    const int fd = ::open((full + "/filler").constData(), O_WRONLY | O_CREAT | O_CLOEXEC, 0644);
    const QByteArray block(4096, 'x');
    while (fd >= 0 && ::write(fd, block.constData(), size_t(block.size())) > 0) {
    }
    while (fd >= 0 && ::write(fd, block.constData(), 1) > 0) {
    }
    if (fd >= 0)
        ::close(fd);
    g_folders.mounted = true;
}

}  // namespace

class tst_TextSaveFailures : public QObject {
    Q_OBJECT
private slots:
    void initTestCase() { QStandardPaths::setTestModeEnabled(true); }

    void failedSaveNamesTheFileAndTheReason_data() {
        QTest::addColumn<QString>("folder");
        QTest::addColumn<int>("error");
        QTest::addColumn<bool>("needsMounts");
        QTest::newRow("no permission") << "locked" << EACCES << false;
        QTest::newRow("disk full") << "full" << ENOSPC << true;
        QTest::newRow("read-only file system") << "readonly" << EROFS << true;
    }
    void failedSaveNamesTheFileAndTheReason() {
        QFETCH(QString, folder);
        QFETCH(int, error);
        QFETCH(bool, needsMounts);
        if (needsMounts && !g_folders.mounted)
            QSKIP(qPrintable(g_folders.why));
        const QString base = QFile::decodeName(g_folders.base);
        if (folder == QLatin1String("locked")) {
            QDir().mkpath(base + "/locked");
            QFile::setPermissions(base + "/locked", QFile::ReadOwner | QFile::ExeOwner);
            QFile probe(base + "/locked/probe");
            if (probe.open(QIODevice::WriteOnly)) {
                probe.remove();
                QSKIP("folder permissions do not hold for this user");
            }
        }
        const QString file = base + "/" + folder + "/page 3.rtf";

        QTemporaryDir config;
        IniLocatorInput in;
        in.appDataFolder = config.filePath("config");
        in.language = "en";
        const IniLocatorResult located = LocateIniFile(in);
        QVERIFY(located.ok);
        TMainForm w(located.location, {});
        w.show();
        QVERIFY(QTest::qWaitForWindowExposed(&w));
        // a text bound to the page, as the image pairing leaves it
        QVERIFY(w.TextDocument()->EditorLoadFileOrNew(file, false, false, true));
        QTest::keyClicks(w.Editor(), "Transcribed line");

        MessageBoxAnswerer boxes({QMessageBox::Ok});
        QTest::keyClick(&w, Qt::Key_S, Qt::ControlModifier);
        QCOMPARE(boxes.seen().size(), size_t(1));
        QCOMPARE(boxes.seen()[0].caption, QString("Error saving file"));
        QCOMPARE(boxes.seen()[0].text, QString("Couldn't save file %1.\n%2")
                                           .arg(file, QString::fromLocal8Bit(strerror(error))));
        QVERIFY(w.TextDocument()->TextModified());
        QCOMPARE(w.Editor()->toPlainText(), QString("Transcribed line"));
        QVERIFY(!QFile::exists(file));
        w.Editor()->document()->setModified(false);
        QVERIFY(w.close());
    }
};

int main(int argc, char** argv) {
    prepareFailingFolders();
    setEffectiveCapabilities(false);
    int result = 0;
    {
        QApplication app(argc, argv);
        tst_TextSaveFailures test;
        result = QTest::qExec(&test, argc, argv);
    }
    if (!g_folders.base.isEmpty()) {
        setEffectiveCapabilities(true);
        ::chmod((g_folders.base + "/locked").constData(), 0755);
        ::umount((g_folders.base + "/full").constData());
        ::umount((g_folders.base + "/readonly").constData());
        QDir(QFile::decodeName(g_folders.base)).removeRecursively();
    }
    return result;
}

#include "tst_TextSaveFailures.moc"
