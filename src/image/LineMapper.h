// Finds the line maps of pages in the background, one page at a time on a thread of its own,
// so neither the user-interface thread nor the page decode waits for them. The page shown
// and the pages decoded ahead are handed in as they come; the map of a bitmap is ready
// when `mapReady` names it. Only the last few pages asked for are kept or worked on: a newer
// request supersedes the oldest.
#pragma once

#include <QImage>
#include <QObject>
#include <QThreadPool>
#include <atomic>
#include <deque>
#include <memory>

#include "LineMap.h"

class TLineMapper : public QObject {
    Q_OBJECT
public:
    static constexpr int kKept = 4;

    explicit TLineMapper(QObject* parent = nullptr);
    ~TLineMapper() override;

    // Starts finding the lines of `page` unless its map is ready or on its way.
    void Request(const QImage& page);
    // The map of this very bitmap (the same pixels, not changed since), or null.
    std::shared_ptr<const TLineMap> Map(const QImage& page) const;
    // Waits for the running work (tests, shutdown).
    void WaitForDone();

signals:
    void mapReady(qint64 imageKey);

private:
    struct Job {
        qint64 key = 0;
        std::shared_ptr<std::atomic_bool> wanted;
    };
    void delivered(std::shared_ptr<const TLineMap> map);

    QThreadPool m_pool;
    std::deque<std::shared_ptr<const TLineMap>> m_ready;
    std::deque<Job> m_pending;
    std::shared_ptr<bool> m_alive = std::make_shared<bool>(true);
};
