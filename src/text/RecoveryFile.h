// The recovery file of a text with unsaved changes: a short header naming the text file and
// the project it belongs to, then the text as RTF. The header carries the length and a
// checksum of the text, so a file that was cut short or altered is recognised as damaged
// instead of being offered as the user's text.
#pragma once

#include <QByteArray>
#include <QDateTime>
#include <QString>

struct RecoveryHeader {
    QString TextFile;  // empty: an untitled text
    QString Project;   // empty: no project
    int Caret = 0;     // where the caret stood at the last change
    QDateTime Written;
};

struct RecoveryDecodeResult {
    bool Ok = false;
    QString Error;  // why the file is damaged, in English for the report
    RecoveryHeader Header;
    QByteArray Rtf;
};

namespace RecoveryFile {

// The extension of recovery files, and of those the user kept for later.
inline constexpr const char* Suffix = ".qrec";
inline constexpr const char* KeptSuffix = ".kept.qrec";

QByteArray Encode(const RecoveryHeader& header, const QByteArray& rtf);
RecoveryDecodeResult Decode(const QByteArray& data);

// The file name (without folder) of the recovery file that one run (`session`) writes for
// a text: the text's own name, so that a person browsing the folder recognises it, then a
// hash of the text file's full path and the project, then the session. Two runs never
// write the same file, so a file kept for later is never overwritten by a later run.
QString FileNameFor(const QString& textFile, const QString& project, const QString& session);

// A new session name: random, short, safe in file names.
QString NewSession();

}  // namespace RecoveryFile
