// One job at a time, in the order handed over, so a removal after a save can never be
// overtaken by an older write of the same file.
#include "RecoveryWriter.h"

#include "RtfWriter.h"
#include "TTextFileLock.h"
#include "TextFileSaver.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTextDocument>
#include <chrono>

RecoveryWriter::RecoveryWriter(QObject* parent) : QThread(parent) {
    setObjectName(QStringLiteral("RecoveryWriter"));
    start(QThread::LowPriority);
}

RecoveryWriter::~RecoveryWriter() {
    Stop();
}

void RecoveryWriter::Write(const QString& file, const RecoveryHeader& header,
                           std::unique_ptr<QTextDocument> copy) {
    // The copy is read and deleted on this thread from now on.
    copy->moveToThread(this);
    Job job;
    job.file = file;
    job.header = header;
    job.copy = std::move(copy);
    enqueue(std::move(job));
}

void RecoveryWriter::Remove(const QString& file) {
    Job job;
    job.file = file;
    job.remove = true;
    enqueue(std::move(job));
}

void RecoveryWriter::enqueue(Job job) {
    {
        const std::lock_guard<std::mutex> guard(m_mutex);
        for (auto it = m_jobs.begin(); it != m_jobs.end(); ++it) {
            if (it->file == job.file) {
                // The copy belongs to the writer's thread: it is deleted there.
                if (it->copy)
                    m_trash.push_back(std::move(it->copy));
                m_jobs.erase(it);
                break;
            }
        }
        m_jobs.push_back(std::move(job));
    }
    m_wake.notify_one();
}

bool RecoveryWriter::WaitIdle(int timeoutMs) {
    std::unique_lock<std::mutex> lock(m_mutex);
    return m_idle.wait_for(lock, std::chrono::milliseconds(timeoutMs),
                           [this] { return m_jobs.empty() && !m_busy; });
}

void RecoveryWriter::Stop() {
    {
        const std::lock_guard<std::mutex> guard(m_mutex);
        m_stop = true;
    }
    m_wake.notify_one();
    wait();
}

void RecoveryWriter::run() {
    for (;;) {
        Job job;
        std::vector<std::unique_ptr<QTextDocument>> trash;
        {
            std::unique_lock<std::mutex> lock(m_mutex);
            m_wake.wait(lock, [this] { return m_stop || !m_jobs.empty(); });
            trash.swap(m_trash);
            if (m_jobs.empty())
                break;
            job = std::move(m_jobs.front());
            m_jobs.pop_front();
            m_busy = true;
        }
        perform(job);
        job.copy.reset();
        {
            const std::lock_guard<std::mutex> guard(m_mutex);
            m_busy = false;
        }
        m_idle.notify_all();
    }
    m_held.clear();
}

void RecoveryWriter::perform(Job& job) {
    if (job.remove) {
        // Removed before its lock goes, so no other window sees it unowned.
        QFile::remove(job.file);
        m_held.erase(job.file);
        return;
    }
    const QString folder = QFileInfo(job.file).absolutePath();
    if (!QDir().mkpath(folder)) {
        emit Failed(job.file, QStringLiteral("the folder %1 cannot be made").arg(folder));
        return;
    }
    const QByteArray data = RecoveryFile::Encode(job.header, RtfWriter::Write(job.copy.get()));
    std::unique_ptr<TTextFileLock>& lock = m_held[job.file];
    if (!lock)
        lock = std::make_unique<TTextFileLock>();
    const TextSaveResult result = TextFileSaver::Save(job.file, data, false, lock.get());
    if (result.Ok())
        emit Written(job.file);
    else
        emit Failed(job.file, result.Detail);
}
