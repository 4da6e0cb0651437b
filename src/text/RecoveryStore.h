// The recovery folder as the next run finds it: which recovery files to offer, which are
// superseded by a later save, and which are damaged. A damaged file is moved into the
// "damaged" folder beside them and reported, never deleted. Files that a running Quillan
// window still writes are left alone.
#pragma once

#include "RecoveryFile.h"

#include <QDateTime>
#include <QList>
#include <QString>
#include <functional>

struct RecoveryOffer {
    QString File;  // the recovery file
    RecoveryHeader Header;
    QByteArray Rtf;
    QDateTime FileTime;  // when the recovery file was last written
    bool Kept = false;   // the user chose "keep for later" before
};

struct RecoveryDamaged {
    QString File;    // where it was found
    QString KeptAs;  // where it is now; empty when it could not be moved
    QString Error;
};

struct RecoveryScanResult {
    QList<RecoveryOffer> Offers;  // oldest first
    QList<RecoveryDamaged> Damaged;
};

class RecoveryStore {
public:
    explicit RecoveryStore(const QString& folder) : m_folder(folder) {}

    QString Folder() const { return m_folder; }
    QString DamagedFolder() const;

    // The recovery files of the projects `wanted` accepts. A file whose text file was saved
    // after it, that holds exactly what the text file holds, or that repeats a newer file of
    // the same text, is removed: there is nothing in it to recover. A file kept for later is
    // offered whatever its age.
    RecoveryScanResult Scan(const std::function<bool(const QString& project)>& wanted) const;

    // The user's answers.
    bool Discard(const RecoveryOffer& offer) const;
    // Marks the file as kept, so that a save of its text does not make it superseded.
    bool KeepForLater(const RecoveryOffer& offer) const;

private:
    QString setAside(const QString& file) const;
    void removeStaleTemporaries() const;

    QString m_folder;
};
