// Temporary file, fsync, hard-link backup, rename, fsync of the folder.
#include "TextFileSaver.h"

#include "TTextFileLock.h"
#include "TextFileNames.h"

#include <QCoreApplication>
#include <QFile>
#include <QFileInfo>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>
#include <cerrno>
#include <cstring>

namespace {

// Replaces a text file through a temporary one, so the old content stays under its name until the
// complete new file takes over. Save first refuses read-only and locked files, then writes, syncs
// and locks the temporary file, makes the backup and renames last. Once the temporary file exists,
// failures go through one lambda that closes and removes it.
QString systemError() {
    return QString::fromLocal8Bit(std::strerror(errno));
}

bool writeAll(int fd, const QByteArray& data) {
    const char* p = data.constData();
    qsizetype left = data.size();
    while (left > 0) {
        // write may take only part of the data, so the loop advances by what was accepted and
        // repeats a call interrupted by a signal.
        const ssize_t n = ::write(fd, p, static_cast<size_t>(left));
        if (n < 0) {
            if (errno == EINTR)
                continue;
            return false;
        }
        p += n;
        left -= n;
    }
    return true;
}

mode_t newFileMode() {
    // umask can be read only by setting it, hence the second call that puts it back; a mask of 022
    // gives new files mode 0644.
    const mode_t mask = ::umask(0);
    ::umask(mask);
    return 0666 & ~mask;
}

// Flushing a file does not flush its folder entry, so the rename needs this to last through a
// power cut. A failure goes unreported.
void syncFolder(const QByteArray& folder) {
    const int fd = ::open(folder.constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd >= 0) {
        ::fsync(fd);
        ::close(fd);
    }
}

bool copyFile(const QByteArray& from, const QByteArray& to) {
    // Only for file systems without hard links.
    return QFile::copy(QFile::decodeName(from), QFile::decodeName(to));
}

}  // namespace

TextSaveResult TextFileSaver::Save(const QString& fileName, const QByteArray& data, bool makeBackup,
                                   TTextFileLock* lock) {
    QString target = fileName;
    const QFileInfo info(fileName);
    // Resolves a link first, because the rename would otherwise replace the link and leave its
    // target unchanged.
    if (info.isSymLink() && !info.canonicalFilePath().isEmpty())
        target = info.canonicalFilePath();
    const QByteArray path = QFile::encodeName(target);
    const QByteArray folder = QFile::encodeName(QFileInfo(target).absolutePath());

    struct stat old = {};
    const bool exists = ::stat(path.constData(), &old) == 0;
    // The rename below would pass over a read-only mark (for root, and while this window
    // holds the file open since before the mark was set).
    if (exists && (old.st_mode & (S_IWUSR | S_IWGRP | S_IWOTH)) == 0)
        return {TextSaveResult::CreateFailed,
                QCoreApplication::translate("TextFileSaver", "The file is read-only.")};
    if (exists && TTextFileLock::IsInUse(target, lock)) {
        // Held by someone else, or not writable at all: the user is told which.
        const int fd = ::open(path.constData(), O_RDWR | O_CLOEXEC);
        if (fd < 0)
            return {TextSaveResult::CreateFailed, systemError()};
        ::close(fd);
        return {TextSaveResult::CreateFailed, QStringLiteral("the file is locked"), true};
    }

    // The same folder keeps the rename within one file system. mkostemp writes the real name over
    // the X's, so temp then serves unlink and rename.
    QByteArray temp = folder + "/." + QFile::encodeName(QFileInfo(target).fileName()) + ".XXXXXX";
    const int fd = ::mkostemp(temp.data(), O_CLOEXEC);
    if (fd < 0)
        return {TextSaveResult::CreateFailed, systemError()};
    auto fail = [&](TextSaveResult::Status status, bool inUse = false) {
        // Built first, because close and unlink can change the errno that systemError reads.
        const TextSaveResult result{status, systemError(), inUse};
        ::close(fd);
        ::unlink(temp.constData());
        return result;
    };

    if (!writeAll(fd, data) || ::fsync(fd) != 0)
        return fail(TextSaveResult::CreateFailed);
    ::fchmod(fd, exists ? (old.st_mode & 07777) : newFileMode());
    // The lock on the old file belongs to its inode and does not carry over, so the new file is
    // locked before it gets the name.
    if (lock)
        TTextFileLock::LockDescriptor(fd);

    if (makeBackup && exists) {
        const QString backupName = TextFileNames::BackupFileName(target);
        const QByteArray backup = QFile::encodeName(backupName);
        struct stat st = {};
        // lstat also sees a dangling link under the backup name. link fails on an existing name,
        // so the old backup has to go first.
        if (::lstat(backup.constData(), &st) == 0) {
            if (TTextFileLock::IsInUse(backupName, lock))
                return fail(TextSaveResult::BackupFailed, true);
            if (::unlink(backup.constData()) != 0 && errno != ENOENT)
                return fail(TextSaveResult::BackupFailed);
        }
        // The link gives the old content a second name without copying it; the rename then takes
        // only the first name away.
        if (::link(path.constData(), backup.constData()) != 0) {
            const bool noLinks =
                errno == EPERM || errno == EOPNOTSUPP || errno == EXDEV || errno == EMLINK;
            if (!noLinks || !copyFile(path, backup))
                return fail(TextSaveResult::BackupFailed);
        }
    }

    if (::rename(temp.constData(), path.constData()) != 0)
        return fail(TextSaveResult::CreateFailed);
    syncFolder(folder);

    if (lock)
        lock->Adopt(fd, fileName);
    else
        ::close(fd);
    return {};
}
