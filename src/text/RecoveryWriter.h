// The background writer of recovery files. The window's thread hands over a copy of the
// document; this thread turns it into RTF and writes it atomically (temporary file, fsync,
// rename), so a recovery file is always whole. A newer copy of the same text supersedes one
// that is still waiting. Each file written is held under an advisory lock while this run
// owns it, so another Quillan window can tell a live recovery file from one left by a
// program that was killed.
#pragma once

#include "RecoveryFile.h"

#include <QThread>
#include <condition_variable>
#include <deque>
#include <map>
#include <memory>
#include <mutex>
#include <vector>

class QTextDocument;
class TTextFileLock;

class RecoveryWriter : public QThread {
    Q_OBJECT
public:
    explicit RecoveryWriter(QObject* parent = nullptr);
    ~RecoveryWriter() override;

    // Takes the copy over (it must have no parent). A write or removal of the same file
    // that has not started yet is dropped.
    void Write(const QString& file, const RecoveryHeader& header,
               std::unique_ptr<QTextDocument> copy);
    void Remove(const QString& file);
    // Blocks until every job handed over so far is done; false when the time ran out.
    bool WaitIdle(int timeoutMs = 10000);
    // Finishes the jobs handed over, then ends the thread.
    void Stop();

signals:
    // Emitted on the writer's thread; connections to window objects are queued.
    void Written(const QString& file);
    void Failed(const QString& file, const QString& reason);

protected:
    void run() override;

private:
    struct Job {
        QString file;
        bool remove = false;
        RecoveryHeader header;
        std::unique_ptr<QTextDocument> copy;
    };
    void enqueue(Job job);
    void perform(Job& job);

    std::mutex m_mutex;
    std::condition_variable m_wake;
    std::condition_variable m_idle;
    std::deque<Job> m_jobs;
    std::vector<std::unique_ptr<QTextDocument>> m_trash;
    bool m_busy = false;
    bool m_stop = false;
    // Only the writer's thread touches these.
    std::map<QString, std::unique_ptr<TTextFileLock>> m_held;
};
