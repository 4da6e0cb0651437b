// The use-count writer of the autoreplacement store: a queue on the window's side, one
// connection of its own on the writer's thread.
#include "AutoReplaceCountWriter.h"

#include "SqliteConnection.h"

// Collects use counts in a map under a mutex and lets one thread write them to the database. Count
// fills the queue, Flush waits for a numbered request to be served, and Close asks for a last
// round and joins the thread. The thread takes the whole queue, writes it unlocked, and merges it
// back if the write fails.
AutoReplaceCountWriter::AutoReplaceCountWriter(QString fileName, std::chrono::milliseconds period)
    : m_fileName(std::move(fileName)), m_period(period) {
    m_thread = std::thread([this] { run(); });
}

AutoReplaceCountWriter::~AutoReplaceCountWriter() {
    Close();
}

void AutoReplaceCountWriter::Count(const QString& storedSource, int date) {
    bool wasIdle;
    {
        const std::lock_guard lock(m_mutex);
        if (m_closed) {
            return;
        }
        wasIdle = m_queue.empty();
        // Only the first count of a batch sets the due time, so steady typing cannot keep
        // postponing the write.
        if (wasIdle) {
            m_due = std::chrono::steady_clock::now() + m_period;
        }
        Uses& uses = m_queue[storedSource];
        ++uses.count;
        uses.lastDate = std::max(uses.lastDate, date);
    }
    if (wasIdle) {
        m_wake.notify_one();
    }
}

bool AutoReplaceCountWriter::Flush(QString* error) {
    std::unique_lock lock(m_mutex);
    if (m_closed) {
        return true;
    }
    // The number tells this request from a round already under way, which took its queue earlier
    // and serves only lower numbers.
    const quint64 ticket = ++m_flushRequested;
    m_wake.notify_one();
    m_done.wait(lock, [&] { return m_flushServed >= ticket; });
    if (error) {
        *error = m_lastError;
    }
    return m_queue.empty();
}

AutoReplaceCountWriter::Lost AutoReplaceCountWriter::Close() {
    {
        const std::lock_guard lock(m_mutex);
        if (m_closed) {
            return {};
        }
        m_stopping = true;
    }
    m_wake.notify_one();
    // Joined without the lock, because run() needs the mutex to finish.
    m_thread.join();
    const std::lock_guard lock(m_mutex);
    m_closed = true;
    Lost lost;
    for (const auto& [source, uses] : m_queue) {
        lost.uses += uses.count;
    }
    if (lost.uses > 0) {
        lost.error = m_lastError;
    }
    m_queue.clear();
    return lost;
}

void AutoReplaceCountWriter::merge(Batch& into, const Batch& from) {
    for (const auto& [source, uses] : from) {
        Uses& kept = into[source];
        kept.count += uses.count;
        kept.lastDate = std::max(kept.lastDate, uses.lastDate);
    }
}

void AutoReplaceCountWriter::run() {
    SqliteConnection db;
    std::unique_lock lock(m_mutex);
    for (;;) {
        // Sleeps until there is something to write and its second is up, or until asked.
        m_wake.wait(lock, [&] {
            return m_stopping || m_flushRequested > m_flushServed || !m_queue.empty();
        });
        if (!m_stopping && m_flushRequested == m_flushServed) {
            m_wake.wait_until(lock, m_due,
                              [&] { return m_stopping || m_flushRequested > m_flushServed; });
        }
        // Both values are fixed before unlocking. A stop or flush arriving during the write gets
        // another round, which also takes the counts queued meanwhile.
        const bool last = m_stopping;
        const quint64 serving = m_flushRequested;
        Batch batch;
        // Emptying the queue by swap lets Count go on while the disk is busy.
        batch.swap(m_queue);

        lock.unlock();
        QString error;
        const bool ok = batch.empty() || write(db, m_fileName, batch, error);
        lock.lock();

        if (!ok) {
            // Kept for the next attempt, together with what was counted meanwhile.
            merge(m_queue, batch);
            m_lastError = error;
            m_due = std::chrono::steady_clock::now() + m_period;
        } else if (m_queue.empty()) {
            m_lastError.clear();
        }
        m_flushServed = serving;
        m_done.notify_all();
        if (last) {
            break;
        }
    }
    lock.unlock();
    db.Close();
}

bool AutoReplaceCountWriter::write(SqliteConnection& db, const QString& fileName,
                                   const Batch& batch, QString& error) {
    // Opened at the first write and kept for later ones; a failed opening is closed so that the
    // next attempt starts afresh.
    if (!db.IsOpen() && !(db.Open(fileName) && db.RegisterAnsiNoCase())) {
        error = db.LastError();
        db.Close();
        return false;
    }
    bool ok = db.Begin();
    for (auto it = batch.begin(); ok && it != batch.end(); ++it) {
        // The count is added to the stored one, so a batch must be applied once only; the rollback
        // below makes a retry possible.
        ok = db.Exec("update AutoReplace set last_used=?, usage_count=usage_count+? where source=?",
                     {qint64(it->second.lastDate), qint64(it->second.count), it->first});
    }
    ok = ok && db.Commit();
    if (!ok) {
        error = db.LastError();
        db.Rollback();
    }
    return ok;
}
