// What counts as in use, superseded, damaged and stale; see the header.
#include "RecoveryStore.h"

#include "RtfReader.h"
#include "TTextFileLock.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTextDocument>
#include <algorithm>

namespace {

// Temporary files a killed writer left behind are older than this; younger ones may be
// written by a running window right now.
constexpr qint64 kStaleTemporarySeconds = 60;

// An unopened file and an empty one both return no bytes; only ok tells them apart.
QByteArray readAll(const QString& fileName, bool* ok = nullptr) {
    QFile file(fileName);
    const bool opened = file.open(QIODevice::ReadOnly);
    if (ok)
        *ok = opened;
    return opened ? file.readAll() : QByteArray();
}

}  // namespace

QString RecoveryStore::DamagedFolder() const {
    return QDir(m_folder).filePath(QStringLiteral("damaged"));
}

// Moves the file into the damaged folder and returns its new path, or an empty string when the
// folder or the move fails. Taken names get a number, as in "a.qrec.2", because QFile::rename does
// not overwrite.
QString RecoveryStore::setAside(const QString& file) const {
    const QDir damaged(DamagedFolder());
    if (!QDir().mkpath(damaged.path()))
        return {};
    const QString name = QFileInfo(file).fileName();
    QString target = damaged.filePath(name);
    for (int n = 2; QFileInfo::exists(target); ++n)
        target = damaged.filePath(name + QLatin1Char('.') + QString::number(n));
    return QFile::rename(file, target) ? target : QString();
}

void RecoveryStore::removeStaleTemporaries() const {
    const QDir folder(m_folder);
    // Matches names such as ".a.qrec.Xy12Zw": a leading dot, the suffix, then six characters. The
    // dot makes them hidden files, so the listing needs QDir::Hidden.
    const QString pattern =
        QStringLiteral(".*") + QLatin1String(RecoveryFile::Suffix) + QStringLiteral(".??????");
    const QDateTime now = QDateTime::currentDateTimeUtc();
    for (const QFileInfo& info :
         folder.entryInfoList({pattern}, QDir::Files | QDir::Hidden | QDir::System)) {
        // Age alone is not enough, since a file still in use is spared. A modification time in the
        // future gives a negative age and also keeps the file.
        if (info.lastModified().secsTo(now) > kStaleTemporarySeconds &&
            !TTextFileLock::IsInUse(info.filePath()))
            QFile::remove(info.filePath());
    }
}

// Passes each recovery file through the checks for use, damage, project, supersession and
// duplicates, in that order, and returns what is left as offers. It also changes the disk: damaged
// files are moved away, superseded and duplicate ones deleted. `wanted` must hold a function,
// because calling an empty one throws.
RecoveryScanResult RecoveryStore::Scan(
    const std::function<bool(const QString& project)>& wanted) const {
    RecoveryScanResult result;
    const QDir folder(m_folder);
    if (!folder.exists())
        return result;
    removeStaleTemporaries();

    const QString pattern = QStringLiteral("*") + QLatin1String(RecoveryFile::Suffix);
    // QDir::Time lists the newest first, which the duplicate check below relies on. The pattern
    // also matches kept files, as their suffix ends the same way.
    const QFileInfoList files = folder.entryInfoList({pattern}, QDir::Files, QDir::Time);
    for (const QFileInfo& info : files) {
        const QString file = info.filePath();
        // Written by a window that is running now (this one included).
        if (TTextFileLock::IsInUse(file))
            continue;
        bool readable = false;
        const QByteArray data = readAll(file, &readable);
        RecoveryDecodeResult decoded;
        if (readable) {
            decoded = RecoveryFile::Decode(data);
            // The checksum shows only that the bytes are unchanged, so the text is also parsed
            // into a throwaway document.
            QTextDocument check;
            if (decoded.Ok && !RtfReader::Read(decoded.Rtf, &check).Ok) {
                decoded.Ok = false;
                decoded.Error = QStringLiteral("the text in it is not readable RTF");
            }
        } else {
            decoded.Error = QStringLiteral("it cannot be read");
        }
        if (!decoded.Ok) {
            // Damage is handled before the project filter because the project is known only after
            // decoding. The second path is empty when the file could not be moved.
            result.Damaged.append({file, setAside(file), decoded.Error});
            continue;
        }
        // Files of other projects stay on disk untouched, so a later scan can still offer them.
        if (!wanted(decoded.Header.Project))
            continue;

        RecoveryOffer offer;
        offer.File = file;
        offer.Header = decoded.Header;
        offer.Rtf = decoded.Rtf;
        offer.FileTime = info.lastModified();
        offer.Kept = file.endsWith(QLatin1String(RecoveryFile::KeptSuffix));

        const QString textFile = offer.Header.TextFile;
        if (!textFile.isEmpty()) {
            const QFileInfo text(textFile);
            // Equal times count as superseded. A kept file is exempt from this time test but is
            // still removed when its content equals the text file.
            const bool superseded =
                text.exists() && !offer.Kept && text.lastModified() >= offer.FileTime;
            bool textReadable = false;
            // textReadable stops a text file that cannot be opened, and so reads as empty, from
            // counting as equal.
            const bool same =
                text.exists() && readAll(textFile, &textReadable) == offer.Rtf && textReadable;
            if (superseded || same) {
                QFile::remove(file);
                continue;
            }
        }
        // A run killed while restoring leaves the old file beside its own copy of the same
        // text: the newer one (seen first) is enough.
        const bool duplicate =
            std::any_of(result.Offers.cbegin(), result.Offers.cend(), [&](const auto& newer) {
                return newer.Header.TextFile == offer.Header.TextFile &&
                       newer.Header.Project == offer.Header.Project && newer.Rtf == offer.Rtf;
            });
        if (duplicate) {
            QFile::remove(file);
            continue;
        }
        result.Offers.append(offer);
    }
    // The offers were gathered newest first; callers get the oldest first.
    std::reverse(result.Offers.begin(), result.Offers.end());
    return result;
}

bool RecoveryStore::Discard(const RecoveryOffer& offer) const {
    return QFile::remove(offer.File);
}

// Renames "a.qrec" to "a.kept.qrec", which Scan later recognises by its ending. An offer already
// kept returns early, or it would gain a second ".kept". The offer itself still holds the old path
// afterwards, so passing it to Discard would not find the renamed file.
bool RecoveryStore::KeepForLater(const RecoveryOffer& offer) const {
    if (offer.Kept)
        return true;
    QString kept = offer.File;
    kept.chop(qsizetype(qstrlen(RecoveryFile::Suffix)));
    kept += QLatin1String(RecoveryFile::KeptSuffix);
    return QFile::rename(offer.File, kept);
}
