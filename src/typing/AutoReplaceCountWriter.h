// Writes the use counts of autoreplacements from a thread of its own, so that a keystroke never
// waits for the disk. Counts are queued in memory and committed together, one transaction at
// most every period (a second in the program), on request and when the writer closes. A batch
// that cannot be written (the file locked by another program, the disk full) goes back into
// the queue and is tried again; only what still fails when the writer closes is lost, and the
// close says how much.
#pragma once

#include <QString>

class SqliteConnection;

#include <chrono>
#include <condition_variable>
#include <map>
#include <mutex>
#include <thread>

class AutoReplaceCountWriter {
public:
    struct Lost {
        int uses = 0;  // counted uses that never reached the file
        QString error;
    };

    explicit AutoReplaceCountWriter(QString fileName,
                                    std::chrono::milliseconds period = std::chrono::seconds(1));
    // Closes as Close() does, without reporting.
    ~AutoReplaceCountWriter();
    AutoReplaceCountWriter(const AutoReplaceCountWriter&) = delete;
    AutoReplaceCountWriter& operator=(const AutoReplaceCountWriter&) = delete;

    // One use of the entry whose source is stored as `storedSource`, on date yyyymmdd. Only
    // takes a lock the writer holds for a moment; never touches the file.
    void Count(const QString& storedSource, int date);

    // Writes everything queued so far and waits for it. False (and the error) when some counts
    // are still queued because the write failed.
    bool Flush(QString* error = nullptr);

    // The last attempt, then the thread ends. Later counts are ignored.
    Lost Close();

    QString FileName() const { return m_fileName; }

private:
    struct Uses {
        int count = 0;
        int lastDate = 0;
    };
    using Batch = std::map<QString, Uses>;

    void run();
    // Every count of the batch in one transaction; nothing of it is kept on failure.
    static bool write(SqliteConnection& db, const QString& fileName, const Batch& batch,
                      QString& error);
    static void merge(Batch& into, const Batch& from);

    const QString m_fileName;
    const std::chrono::milliseconds m_period;

    std::mutex m_mutex;
    std::condition_variable m_wake;
    std::condition_variable m_done;
    Batch m_queue;
    std::chrono::steady_clock::time_point m_due;
    quint64 m_flushRequested = 0;
    quint64 m_flushServed = 0;
    bool m_stopping = false;
    bool m_closed = false;
    QString m_lastError;
    std::thread m_thread;
};
