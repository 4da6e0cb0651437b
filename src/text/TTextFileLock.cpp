// Open-file-description locks conflict between descriptors even inside one process, so two
// windows (or two processes) see each other's locks, while the descriptor we keep is ours.
#include "TTextFileLock.h"

#include <QFile>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>
#include <cerrno>

// Marks a file as open by keeping a descriptor with a write lock on it, and tests whether others
// hold such a lock. Hold opens and locks by itself, Adopt takes a descriptor prepared elsewhere,
// and both first give up the previous one. The lock lives with m_fd, so Release only has to close
// it.
TTextFileLock::~TTextFileLock() {
    Release();
}

bool TTextFileLock::LockDescriptor(int fd) {
    // Zero start and length cover the whole file, however far it grows; l_pid must be 0 for these
    // commands.
    struct flock lock = {};
    lock.l_type = F_WRLCK;
    lock.l_whence = SEEK_SET;
    return fcntl(fd, F_OFD_SETLK, &lock) == 0;
}

bool TTextFileLock::Hold(const QString& fileName) {
    Release();
    const QByteArray path = QFile::encodeName(fileName);
    const int fd = ::open(path.constData(), O_RDWR | O_CLOEXEC);
    if (fd < 0)
        return false;
    if (!LockDescriptor(fd)) {
        ::close(fd);
        return false;
    }
    m_fd = fd;
    m_fileName = fileName;
    return true;
}

void TTextFileLock::Adopt(int fd, const QString& fileName) {
    Release();
    m_fd = fd;
    m_fileName = fileName;
}

void TTextFileLock::Release() {
    if (m_fd >= 0)
        ::close(m_fd);  // closing the description drops its lock
    m_fd = -1;
    m_fileName.clear();
}

bool TTextFileLock::Holds(const QString& fileName) const {
    if (m_fd < 0)
        return false;
    struct stat held = {};
    struct stat other = {};
    if (fstat(m_fd, &held) != 0 || stat(QFile::encodeName(fileName).constData(), &other) != 0)
        return false;
    // Device and inode together identify a file, so another path or a hard link to it matches too.
    return held.st_dev == other.st_dev && held.st_ino == other.st_ino;
}

bool TTextFileLock::IsInUse(const QString& fileName, const TTextFileLock* own) {
    if (own && own->Holds(fileName))
        return false;
    const QByteArray path = QFile::encodeName(fileName);
    const int fd = ::open(path.constData(), O_RDWR | O_CLOEXEC);
    // Only a missing file counts as free here; missing rights, for instance, report it as in use.
    if (fd < 0)
        return errno != ENOENT;
    struct flock lock = {};
    lock.l_type = F_WRLCK;
    lock.l_whence = SEEK_SET;
    const bool tested = fcntl(fd, F_OFD_GETLK, &lock) == 0;
    ::close(fd);
    // The query sets l_type to F_UNLCK when the lock could be placed, else it describes the lock
    // in the way.
    return !tested || lock.l_type != F_UNLCK;
}
