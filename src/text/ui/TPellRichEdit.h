// The editor: a QTextEdit that loads and saves through the text converters, holds an
// advisory lock on the file it has open, and tells whether a file is in use elsewhere.
#pragma once

#include "TTextConverterList.h"
#include "TTextFileLock.h"
#include "TextFileSaver.h"

#include <QTextEdit>

class TPellRichEdit : public QTextEdit {
    Q_OBJECT
public:
    explicit TPellRichEdit(QWidget* parent = nullptr);

    const TTextConverterList& Converters() const { return m_converters; }
    TTextConverterList& Converters() { return m_converters; }

    // Index of the converter for the next write, -1 for the choice by extension; values
    // outside the list store -1.
    int ExportExtension() const { return m_exportExtension; }
    void SetExportExtension(int index);

    const TTextConverter* GetConverter(const QString& fileName, TConverterKind kind,
                                       const QByteArray& head = {}) const;

    // True when the file cannot be opened for reading and writing or another window or
    // program holds a lock on it; the file this editor holds is not in use to itself.
    bool TestFileInUse(const QString& fileName) const;

    // Reads the file through its import converter. On failure the text stays as it was.
    // On success the editor holds the file's lock (when it can be had) and the undo history
    // starts afresh. An empty file is an empty text. With plainTextFallback, a file whose
    // content is not in the format its extension names is read as plain text, and
    // *readAsPlain says so.
    TConvertResult LoadFromFile(const QString& fileName, bool plainTextFallback = false,
                                bool* readAsPlain = nullptr);
    // Reads a file through its import converter into doc, as LoadFromFile does, without
    // touching the editor.
    TConvertResult ReadFile(const QString& fileName, QTextDocument* doc,
                            bool plainTextFallback = false, bool* readAsPlain = nullptr) const;
    // Writes through the export converter, safely; the lock then holds the new file.
    TextSaveResult SaveToFile(const QString& fileName, bool makeBackup);
    // Writes a copy of the text through the export converter (ExportExtension, else the
    // extension), without a backup. The editor's lock moves to the new file only with
    // `adopt` (the text becomes that file); exporting to the held file keeps it. A folder
    // that takes no new file is found before any conversion is run, and a failed conversion
    // writes nothing.
    TextSaveResult ExportToFile(const QString& fileName, bool adopt);
    // Lets go of the held file (a new text, or a text bound to a file not yet written).
    void ReleaseFile() { m_lock.Release(); }
    QString HeldFile() const { return m_lock.HeldFile(); }

    bool Modified() const;
    void SetModified(bool modified);
    // Forgets what undo and redo could take back (a text loaded or started anew).
    void StartFreshHistory();

protected:
    // Enter always starts a new paragraph in the current paragraph's format. Qt's own
    // handling turns Enter in an empty paragraph that has a format of its own into "clear
    // the format" and inserts nothing: a lost keystroke, and a lost line on the page.
    void keyPressEvent(QKeyEvent* event) override;

private:
    TextSaveResult writeThrough(const QString& fileName, bool makeBackup, TTextFileLock* lock);

    TTextConverterList m_converters;
    TTextFileLock m_lock;
    int m_exportExtension = -1;
};
