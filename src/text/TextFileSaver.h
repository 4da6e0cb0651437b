// Saves a text file so that there is never a moment without a complete file under its
// name: a temporary file in the same folder is written and flushed, the backup is made by
// a hard link, and the temporary file is renamed over the real name.
#pragma once

#include <QByteArray>
#include <QString>

class TTextFileLock;

struct TextSaveResult {
    enum Status { Saved, BackupFailed, CreateFailed };
    Status Result = Saved;
    QString Detail;      // the system's reason, as the system words it
    bool InUse = false;  // the file or its backup is held by another program
    bool Ok() const { return Result == Saved; }
};

class TextFileSaver {
public:
    // Writes data under fileName. With makeBackup and an existing file, the previous
    // version ends up under BackupFileName(fileName); a backup that cannot be removed
    // (missing rights, or locked by another process) fails the save before anything
    // changes. A file locked by another process, or marked read-only (no write permission
    // for anyone, so also when running as root), is not overwritten. When lock is given it
    // holds the new file afterwards.
    static TextSaveResult Save(const QString& fileName, const QByteArray& data, bool makeBackup,
                               TTextFileLock* lock);
};
