// Decoding one page of an image file into the view's bitmap format, off the user-interface
// thread when wanted, and keeping the neighbours of the shown image decoded ahead so the
// next and previous commands show them at once.
#pragma once

#include <QDateTime>
#include <QHash>
#include <QImage>
#include <QObject>
#include <QString>
#include <QThreadPool>
#include <atomic>
#include <functional>
#include <memory>
#include <optional>

#include "LoadResult.h"

class TFileFormatList;

struct TDecodedPage {
    QString file;
    int page = 1;       // 1-based
    int pageCount = 1;  // images the file holds
    QImage image;       // Format_RGB32 or Format_Grayscale8
    // A page decoded reduced (each side divided by `reduction`, rounded up) for a zoom that
    // needs no more; `fullSize` is the page's own size either way.
    int reduction = 1;
    QSize fullSize;
    TLoadResult result;
    // The file as it was read, to tell a later change on disk.
    QDateTime modified;
    qint64 size = -1;

    bool ok() const { return result.ok() && !image.isNull(); }
};

// Whether a file still has the stamp it had when it was decoded.
bool FileUnchanged(const TDecodedPage& decoded);

// Decodes page `page` (1-based) of `file`. `autoRotate` lets a photograph be turned after
// its orientation tag. `maxReduction` (1, 2, 4, 8) lets a format that can decode the page
// reduced do so. Safe on any thread.
TDecodedPage DecodePage(const TFileFormatList& formats, const QString& file, int page,
                        bool autoRotate, int maxReduction = 1);

// Decodes on `pool` and hands the page to `deliver` on `receiver`'s thread, unless `wanted`
// has turned false first (then the decode is skipped when it has not started). The receiver
// must wait for the pool before it goes. `maxReduction` as for DecodePage.
void DecodePageInBackground(QThreadPool& pool, const TFileFormatList& formats, const QString& file,
                            int page, bool autoRotate, QObject* receiver,
                            std::shared_ptr<std::atomic_bool> wanted,
                            std::function<void(const TDecodedPage&)> deliver,
                            int maxReduction = 1);

class TPagePrefetcher : public QObject {
    Q_OBJECT
public:
    // `formats` must outlive the prefetcher.
    explicit TPagePrefetcher(const TFileFormatList& formats, QObject* parent = nullptr);
    ~TPagePrefetcher() override;

    // Decodes these pages in the background and forgets every other one kept.
    void Prefetch(const QList<QPair<QString, int>>& pages, bool autoRotate);
    // Keeps a page decoded elsewhere (the one just shown: the previous page after F6).
    void Keep(const TDecodedPage& page, bool autoRotate);
    // A decoded page, when one is ready and its file has not changed since.
    std::optional<TDecodedPage> Take(const QString& file, int page, bool autoRotate);
    // The image of a page decoded and kept, without taking it (a null image when none): the
    // line map can be found on it before the page is shown.
    QImage ReadyImage(const QString& file, int page, bool autoRotate) const;
    // Waits for the running decodes (tests, shutdown).
    void WaitForDone();
    int ReadyCount() const { return int(m_ready.size()); }

signals:
    void pageReady(const QString& file, int page);

private:
    static QString key(const QString& file, int page, bool autoRotate);
    void delivered(const TDecodedPage& page, bool autoRotate, quint64 job);

    struct Job {
        quint64 id = 0;
        std::shared_ptr<std::atomic_bool> wanted;
    };

    const TFileFormatList& m_formats;
    QThreadPool m_pool;
    QHash<QString, TDecodedPage> m_ready;
    QHash<QString, Job> m_pending;
    quint64 m_nextJob = 0;
};
