// Background line maps; see the header.
#include "LineMapper.h"

#include <QMetaObject>
#include <QPointer>
#include <algorithm>

// Computes line maps on a one-thread pool and posts each result back as a queued call, so the
// worker never touches m_pending or m_ready. A request waits in m_pending, its map moves to
// m_ready on delivery, and Map then finds it by the image's cache key and size.
TLineMapper::TLineMapper(QObject* parent) : QObject(parent) {
    // One page at a time: the decode and the renders keep the other core.
    m_pool.setMaxThreadCount(1);
}

TLineMapper::~TLineMapper() {
    *m_alive = false;
    // Queued jobs are dropped first, then the running one is waited for, since it still posts its
    // result to this object.
    m_pool.clear();
    m_pool.waitForDone();
}

void TLineMapper::Request(const QImage& page) {
    if (page.isNull() || Map(page))
        return;
    const qint64 key = page.cacheKey();
    if (std::any_of(m_pending.begin(), m_pending.end(),
                    [key](const Job& job) { return job.key == key; }))
        return;
    const Job job{key, std::make_shared<std::atomic_bool>(true)};
    m_pending.push_back(job);
    // With kKept at 4, a fifth page pushes out the oldest: a cleared flag stops a job not yet
    // started, and one already running finds no entry in delivered.
    while (int(m_pending.size()) > kKept) {
        *m_pending.front().wanted = false;
        m_pending.pop_front();
    }
    QPointer<TLineMapper> self(this);
    std::shared_ptr<bool> alive = m_alive;
    m_pool.start([=]() {
        if (!*alive || !*job.wanted)
            return;
        auto map = std::make_shared<const TLineMap>(FindTextLines(page));
        QMetaObject::invokeMethod(
            self.data(),
            [=]() {
                if (self && *alive)
                    self->delivered(map);
            },
            Qt::QueuedConnection);
    });
}

void TLineMapper::delivered(std::shared_ptr<const TLineMap> map) {
    const qint64 key = map->imageKey;
    auto it = std::find_if(m_pending.begin(), m_pending.end(),
                           [key](const Job& job) { return job.key == key; });
    if (it == m_pending.end())
        return;  // superseded meanwhile
    m_pending.erase(it);
    m_ready.push_back(std::move(map));
    while (int(m_ready.size()) > kKept)
        m_ready.pop_front();
    emit mapReady(key);
}

std::shared_ptr<const TLineMap> TLineMapper::Map(const QImage& page) const {
    for (const auto& map : m_ready)
        if (map->Fits(page))
            return map;
    return nullptr;
}

void TLineMapper::WaitForDone() {
    // Results still arrive by queued calls, so Map finds them only once the event loop has run.
    m_pool.waitForDone();
}
