// Saving never leaves less than there was: backups across saves, a locked backup or target
// refuses the save with everything untouched, and a process killed in the middle of a save
// leaves the old or the new file complete under the real name.
#include "TTextFileLock.h"
#include "TextFileNames.h"
#include "TextFileSaver.h"

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QRandomGenerator>
#include <QTemporaryDir>
#include <QtTest>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>
#include <csignal>
#include <memory>

namespace {

QByteArray readFile(const QString& name) {
    QFile file(name);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray("<missing>");
}

void writeFile(const QString& name, const QByteArray& data) {
    QFile file(name);
    QVERIFY(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
    file.write(data);
}

// Two versions large enough that writing one takes a while; each ends in its own mark.
QByteArray version(char c) {
    return QByteArray(4 * 1024 * 1024, c) + "END-" + c;
}

// Child process: saves the two versions in turn until it is killed.
int saveForever(const QString& fileName) {
    TTextFileLock lock;
    for (int i = 0;; ++i)
        TextFileSaver::Save(fileName, version(i % 2 ? 'b' : 'a'), true, &lock);
}

}  // namespace

class tst_TextFileSaver : public QObject {
    Q_OBJECT
private slots:
    void init() {
        m_dir = std::make_unique<QTemporaryDir>();
        QVERIFY(m_dir->isValid());
    }
    void savesNewFileWithoutBackup();
    void backupKeepsOnlyThePreviousVersion();
    void lockedBackupRefusesSave();
    void fileLockedByAnotherWindowIsNotOverwritten();
    void keepsPermissionsAndHoldsTheNewFile();
    void unwritableFolderFailsCleanly();
    void killedDuringSaveLeavesCompleteFile();
    void inUse();

private:
    QString path(const QString& name) const { return m_dir->filePath(name); }
    std::unique_ptr<QTemporaryDir> m_dir;
};

void tst_TextFileSaver::savesNewFileWithoutBackup() {
    const QString name = path(QStringLiteral("b.rtf"));
    QVERIFY(TextFileSaver::Save(name, "one", true, nullptr).Ok());
    QCOMPARE(readFile(name), QByteArray("one"));
    QVERIFY(!QFile::exists(TextFileNames::BackupFileName(name)));
    // no temporary files stay behind
    QCOMPARE(QDir(m_dir->path()).entryList(QDir::Files | QDir::Hidden).size(), 1);
}

void tst_TextFileSaver::backupKeepsOnlyThePreviousVersion() {
    const QString name = path(QStringLiteral("page 12.rtf"));
    const QString backup = path(QStringLiteral("page 12.~rtf"));
    QVERIFY(TextFileSaver::Save(name, "first", true, nullptr).Ok());
    QVERIFY(TextFileSaver::Save(name, "second", true, nullptr).Ok());
    QCOMPARE(readFile(backup), QByteArray("first"));
    QVERIFY(TextFileSaver::Save(name, "third", true, nullptr).Ok());
    QCOMPARE(readFile(name), QByteArray("third"));
    QCOMPARE(readFile(backup), QByteArray("second"));
    // without MakeBackup the backup is left alone
    QVERIFY(TextFileSaver::Save(name, "fourth", false, nullptr).Ok());
    QCOMPARE(readFile(backup), QByteArray("second"));
}

void tst_TextFileSaver::lockedBackupRefusesSave() {
    const QString name = path(QStringLiteral("a.rtf"));
    const QString backup = path(QStringLiteral("a.~rtf"));
    writeFile(name, "current");
    writeFile(backup, "old backup");
    TTextFileLock otherProgram;
    QVERIFY(otherProgram.Hold(backup));

    const TextSaveResult result = TextFileSaver::Save(name, "new", true, nullptr);
    QCOMPARE(result.Result, TextSaveResult::BackupFailed);
    QCOMPARE(readFile(name), QByteArray("current"));
    QCOMPARE(readFile(backup), QByteArray("old backup"));
    QCOMPARE(QDir(m_dir->path()).entryList(QDir::Files | QDir::Hidden).size(), 2);
}

void tst_TextFileSaver::fileLockedByAnotherWindowIsNotOverwritten() {
    const QString name = path(QStringLiteral("shared.rtf"));
    writeFile(name, "theirs");
    TTextFileLock otherWindow;
    QVERIFY(otherWindow.Hold(name));
    TTextFileLock mine;
    QCOMPARE(TextFileSaver::Save(name, "mine", true, &mine).Result, TextSaveResult::CreateFailed);
    QCOMPARE(readFile(name), QByteArray("theirs"));
    QVERIFY(mine.HeldFile().isEmpty());
}

void tst_TextFileSaver::keepsPermissionsAndHoldsTheNewFile() {
    const QString name = path(QStringLiteral("p.rtf"));
    writeFile(name, "v1");
    QVERIFY(::chmod(QFile::encodeName(name).constData(), 0640) == 0);
    TTextFileLock lock;
    QVERIFY(lock.Hold(name));
    QVERIFY(TextFileSaver::Save(name, "v2", true, &lock).Ok());
    struct stat st = {};
    QVERIFY(::stat(QFile::encodeName(name).constData(), &st) == 0);
    QCOMPARE(int(st.st_mode & 0777), 0640);
    // the lock moved to the new file: another window sees it in use, we do not
    QVERIFY(lock.Holds(name));
    QVERIFY(TTextFileLock::IsInUse(name));
    QVERIFY(!TTextFileLock::IsInUse(name, &lock));
    // and the backup (the old inode) is free again
    QVERIFY(!TTextFileLock::IsInUse(path(QStringLiteral("p.~rtf"))));
    // a second save with our own lock in place works
    QVERIFY(TextFileSaver::Save(name, "v3", true, &lock).Ok());
    QCOMPARE(readFile(name), QByteArray("v3"));
    QCOMPARE(readFile(path(QStringLiteral("p.~rtf"))), QByteArray("v2"));
}

void tst_TextFileSaver::unwritableFolderFailsCleanly() {
    if (::geteuid() == 0)
        QSKIP("root may write anywhere");
    const QString folder = path(QStringLiteral("ro"));
    QVERIFY(QDir().mkpath(folder));
    const QString name = folder + QStringLiteral("/x.rtf");
    writeFile(name, "keep");
    QVERIFY(::chmod(QFile::encodeName(folder).constData(), 0555) == 0);
    const TextSaveResult result = TextFileSaver::Save(name, "new", true, nullptr);
    ::chmod(QFile::encodeName(folder).constData(), 0755);
    QCOMPARE(result.Result, TextSaveResult::CreateFailed);
    QCOMPARE(readFile(name), QByteArray("keep"));
}

void tst_TextFileSaver::killedDuringSaveLeavesCompleteFile() {
    const QString name = path(QStringLiteral("killed.rtf"));
    const QByteArray a = version('a');
    const QByteArray b = version('b');
    writeFile(name, a);
    for (int round = 0; round < 12; ++round) {
        QProcess child;
        child.start(QCoreApplication::applicationFilePath(),
                    {QStringLiteral("--save-forever"), name});
        QVERIFY(child.waitForStarted());
        QTest::qWait(20 + QRandomGenerator::global()->bounded(120));
        ::kill(static_cast<pid_t>(child.processId()), SIGKILL);
        QVERIFY(child.waitForFinished());
        const QByteArray now = readFile(name);
        QVERIFY2(now == a || now == b,
                 qPrintable(QStringLiteral("round %1: %2 bytes").arg(round).arg(now.size())));
        const QByteArray backup = readFile(TextFileNames::BackupFileName(name));
        QVERIFY(backup == a || backup == b || backup == "<missing>");
    }
}

void tst_TextFileSaver::inUse() {
    const QString name = path(QStringLiteral("u.rtf"));
    QVERIFY(!TTextFileLock::IsInUse(name));  // missing files are not in use
    writeFile(name, "x");
    QVERIFY(!TTextFileLock::IsInUse(name));
    {
        TTextFileLock other;
        QVERIFY(other.Hold(name));
        QVERIFY(TTextFileLock::IsInUse(name));
        TTextFileLock second;
        QVERIFY(!second.Hold(name));  // two windows cannot hold one file
        QVERIFY(!TTextFileLock::IsInUse(name, &other));
    }
    QVERIFY(!TTextFileLock::IsInUse(name));  // released with its holder
    if (::geteuid() != 0) {
        QVERIFY(::chmod(QFile::encodeName(name).constData(), 0444) == 0);
        QVERIFY(TTextFileLock::IsInUse(name));  // cannot be opened for writing
    }
}

int main(int argc, char** argv) {
    if (argc == 3 && qstrcmp(argv[1], "--save-forever") == 0)
        return saveForever(QFile::decodeName(argv[2]));
    QCoreApplication app(argc, argv);
    tst_TextFileSaver test;
    return QTest::qExec(&test, argc, argv);
}

#include "tst_TextFileSaver.moc"
