// The advisory lock (an open-file-description lock) that marks a text file as open in a
// Quillan window, and the test whether a file is in use by someone else.
#pragma once

#include <QString>

class TTextFileLock {
public:
    TTextFileLock() = default;
    ~TTextFileLock();
    TTextFileLock(const TTextFileLock&) = delete;
    TTextFileLock& operator=(const TTextFileLock&) = delete;

    // Opens the file for reading and writing and locks it; false when either fails, and
    // then nothing is held.
    bool Hold(const QString& fileName);
    // Takes over a descriptor that is already open and locked (after a save).
    void Adopt(int fd, const QString& fileName);
    void Release();

    QString HeldFile() const { return m_fileName; }
    // True when fileName is the very file this lock holds (same inode).
    bool Holds(const QString& fileName) const;

    // True when the file cannot be opened for reading and writing, or another open file
    // description holds a lock on it. The file held by own is never in use to itself; a
    // missing file is not in use.
    static bool IsInUse(const QString& fileName, const TTextFileLock* own = nullptr);

    // Places the write lock on an open descriptor; false when someone else holds one.
    static bool LockDescriptor(int fd);

private:
    int m_fd = -1;
    QString m_fileName;
};
