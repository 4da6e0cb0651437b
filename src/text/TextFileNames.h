// Naming rules of text files: the text file paired with an image, the backup name, the
// lower-case extension and the name proposed for an untitled text.
#pragma once

#include <QString>

namespace TextFileNames {

// The name without its extension; the last "." counts only when no "/" or ":" follows it,
// so a dot in a folder name is not an extension.
QString RemoveExtension(const QString& fileName);

// The extension in lower case without its dot ("" when there is none).
QString LowerExtension(const QString& fileName);

// The RTF file that belongs to an image: beside it, or in rtfSaveDir (which ends in "/").
QString PairedTextFile(const QString& picFile, bool separateDir, const QString& rtfSaveDir);

// The backup of a text file: its extension replaced by ".~rtf".
QString BackupFileName(const QString& textFile);

// A file name made from a line of text: at most 255 characters, without control
// characters and without any of  " * . / : < > ? \ |
QString CleanFileName(const QString& line);

}  // namespace TextFileNames
