// The recovery journal of the text in the editor: while the text has unsaved changes, its
// current state is kept in a recovery file in the data folder, so that a crash, a kill or a
// power cut loses at most the last moment of typing. The document is copied on the
// window's thread right after a change (at once at a word end or Enter, otherwise as soon
// as copying stays cheap, and never later than a second after the change); the copy is
// written by the background writer. The file goes when the text has no unsaved changes any
// more (saved, replaced, undone), when the user discards the changes, and at a normal end.
#pragma once

#include <QElapsedTimer>
#include <QObject>
#include <QString>
#include <QTimer>
#include <functional>

class QTextDocument;
class RecoveryWriter;

// What the recovery file says about the text it holds.
struct RecoveryIdentity {
    QString TextFile;  // empty: an untitled text
    QString Project;
    int Caret = 0;
};

class TRecoveryJournal : public QObject {
    Q_OBJECT
public:
    // The longest a change waits before it is copied.
    static constexpr int MaxDelayMs = 1000;

    TRecoveryJournal(QTextDocument* doc, const QString& folder,
                     std::function<RecoveryIdentity()> identity, QObject* parent = nullptr);
    ~TRecoveryJournal() override;

    // The recovery folder inside the data folder.
    static QString FolderIn(const QString& dataFolder);
    QString Folder() const { return m_folder; }
    // This run's recovery file of the text, empty while there is none.
    QString CurrentFile() const { return m_current; }

    // The user declined to save: the recovery file goes, and comes back with the next change.
    void TextDiscarded();
    // Copies the text now (a restored text is safe before its old recovery file goes).
    void SnapshotNow();
    // Blocks until every copy handed to the writer is on disk; false on a timeout.
    bool WaitUntilWritten(int timeoutMs = 10000);
    // The normal end: the recovery file goes and the writer stops.
    void Close();

signals:
    // A recovery file could not be written (disk full, folder not writable ...).
    void WriteFailed(const QString& file, const QString& reason);
    void Written(const QString& file);

private:
    void contentsChange(int position, int removed, int added);
    void modificationChanged(bool modified);
    void schedule(int delayMs);
    void snapshot();
    void removeCurrent();

    QTextDocument* m_doc;
    QString m_folder;
    std::function<RecoveryIdentity()> m_identity;
    QString m_session;
    QString m_current;
    RecoveryWriter* m_writer;
    QTimer m_timer;
    QElapsedTimer m_sinceSnapshot;
    double m_copyCostMs = 0;
    bool m_discarded = false;
    bool m_closed = false;
};
