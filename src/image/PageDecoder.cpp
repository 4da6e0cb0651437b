// Page decoding and prefetch; see the header.
#include "PageDecoder.h"

#include <QFileInfo>
#include <QMetaObject>

#include "FileFormatList.h"
#include "GraphicExGraphic.h"

// Decodes pages into one of two bitmap formats, directly or on a pool, and keeps pages decoded
// ahead until they are taken. Prefetch starts jobs and records them in m_pending; a finished job
// comes back through a queued call to delivered, which moves the page to m_ready, where Take and
// ReadyImage look it up. The file's time and size, stored with each page, decide whether a kept
// copy still counts.
bool FileUnchanged(const TDecodedPage& decoded) {
    const QFileInfo info(decoded.file);
    return info.exists() && info.lastModified() == decoded.modified && info.size() == decoded.size;
}

TDecodedPage DecodePage(const TFileFormatList& formats, const QString& file, int page,
                        bool autoRotate, int maxReduction) {
    TDecodedPage out;
    out.file = file;
    out.page = page;
    // The stamp is read before the decode, so a file rewritten while it is being decoded no longer
    // matches and is not taken for current later.
    const QFileInfo info(file);
    out.modified = info.lastModified();
    out.size = info.size();
    const TGraphicClass cls = formats.GraphicFromContent(file);
    if (!cls || !cls->create) {
        out.result = TLoadResult::Fail(TLoadFailure::InvalidGraphic);
        return out;
    }
    std::unique_ptr<TGraphicExGraphic> graphic = cls->create();
    if (!graphic) {
        out.result = TLoadResult::Fail(TLoadFailure::InvalidGraphic);
        return out;
    }
    graphic->SetAutoCorrectOrientation(autoRotate);
    // Grey scans (most archive pages) stay one byte a pixel: a quarter of the memory and
    // faster to decode; the view draws and adjusts them as they are.
    graphic->SetPreferGrayscale8(true);
    graphic->SetMaxReduction(maxReduction);
    // The loader counts from 0: page 3 becomes index 2, and a page of 0 or less gives the first.
    out.result = graphic->LoadFromFileByIndex(file, std::max(0, page - 1));
    if (!out.result.ok())
        return out;
    out.pageCount = std::max(1, graphic->ImageCount());
    out.reduction = graphic->Reduction();
    out.fullSize = graphic->FullSize();
    out.image = graphic->TakeImage();
    // A null image also enters here and stays null, so the check below catches both a decoder that
    // gave no image and a conversion that ran out of memory.
    if (out.image.format() != QImage::Format_RGB32 &&
        out.image.format() != QImage::Format_Grayscale8)
        out.image = out.image.convertToFormat(QImage::Format_RGB32);
    if (out.image.isNull())
        out.result = TLoadResult::Fail(TLoadFailure::OutOfMemory);
    return out;
}

void DecodePageInBackground(QThreadPool& pool, const TFileFormatList& formats, const QString& file,
                            int page, bool autoRotate, QObject* receiver,
                            std::shared_ptr<std::atomic_bool> wanted,
                            std::function<void(const TDecodedPage&)> deliver,
                            int maxReduction) {
    // Capturing the reference by value would copy the whole list; the pointer avoids that, but the
    // list must outlive the job.
    const TFileFormatList* list = &formats;
    pool.start([=]() {
        if (!*wanted)
            return;
        TDecodedPage decoded = DecodePage(*list, file, page, autoRotate, maxReduction);
        // Queued to the receiver: dropped by Qt when the receiver is gone by then.
        QMetaObject::invokeMethod(
            receiver,
            [=]() {
                // Tested again on the receiver's thread: a request cancelled during the decode, or
                // while this call was queued, is not delivered.
                if (*wanted)
                    deliver(decoded);
            },
            Qt::QueuedConnection);
    });
}

TPagePrefetcher::TPagePrefetcher(const TFileFormatList& formats, QObject* parent)
    : QObject(parent), m_formats(formats) {
    // One decode at a time: the user-interface thread's renders keep the other core.
    m_pool.setMaxThreadCount(1);
}

TPagePrefetcher::~TPagePrefetcher() {
    // Jobs hold `this` and the format list, so they are called off, the queue is emptied and the
    // running decode is waited for before any member goes.
    for (const Job& job : std::as_const(m_pending))
        *job.wanted = false;
    m_pool.clear();
    m_pool.waitForDone();
}

QString TPagePrefetcher::key(const QString& file, int page, bool autoRotate) {
    // The rotation setting is part of the key because it can change the pixels: page 3 of a.tif
    // gives a.tif|3|1 with it and a.tif|3|0 without.
    return QStringLiteral("%1|%2|%3").arg(file).arg(page).arg(autoRotate ? 1 : 0);
}

// Builds the new sets beside the old ones. Jobs still wanted are taken out of m_pending, so what
// remains there at the end is exactly what to cancel. Pages added by Keep go too unless they are
// listed.
void TPagePrefetcher::Prefetch(const QList<QPair<QString, int>>& pages, bool autoRotate) {
    QHash<QString, TDecodedPage> keep;
    QHash<QString, Job> pending;
    for (const QPair<QString, int>& wanted : pages) {
        // Plain copies: clang before 16 cannot capture structured bindings in a lambda.
        const QString file = wanted.first;
        const int page = wanted.second;
        const QString k = key(file, page, autoRotate);
        auto found = m_ready.find(k);
        // A kept page whose file has changed falls through and is decoded again.
        if (found != m_ready.end() && FileUnchanged(found.value())) {
            keep.insert(k, found.value());
            continue;
        }
        // A decode already on its way is kept, not started twice.
        if (m_pending.contains(k)) {
            pending.insert(k, m_pending.take(k));
            continue;
        }
        const Job job{++m_nextJob, std::make_shared<std::atomic_bool>(true)};
        pending.insert(k, job);
        DecodePageInBackground(m_pool, m_formats, file, page, autoRotate, this, job.wanted,
                               [this, autoRotate, id = job.id](const TDecodedPage& decoded) {
                                   delivered(decoded, autoRotate, id);
                               });
    }
    // Decodes no longer wanted are skipped when they have not started yet.
    for (const Job& old : std::as_const(m_pending))
        *old.wanted = false;
    m_ready = std::move(keep);
    m_pending = std::move(pending);
}

void TPagePrefetcher::Keep(const TDecodedPage& page, bool autoRotate) {
    if (page.ok())
        m_ready.insert(key(page.file, page.page, autoRotate), page);
}

void TPagePrefetcher::delivered(const TDecodedPage& page, bool autoRotate, quint64 job) {
    const QString k = key(page.file, page.page, autoRotate);
    auto it = m_pending.find(k);
    // The id must match as well as the key: a page dropped and asked for again has a new job under
    // the same key, which an older result must not settle.
    if (it == m_pending.end() || it.value().id != job)
        return;
    // Erased even when the decode failed, so a later Prefetch can try the page again.
    m_pending.erase(it);
    if (!page.ok())
        return;
    m_ready.insert(k, page);
    emit pageReady(page.file, page.page);
}

std::optional<TDecodedPage> TPagePrefetcher::Take(const QString& file, int page, bool autoRotate) {
    auto it = m_ready.find(key(file, page, autoRotate));
    if (it == m_ready.end())
        return std::nullopt;
    // Copied before the erase ends the iterator. A stale page leaves the cache too, though the
    // caller gets nothing.
    TDecodedPage decoded = it.value();
    m_ready.erase(it);
    if (!FileUnchanged(decoded))
        return std::nullopt;
    return decoded;
}

// The file's stamp is not checked here. The returned image shares the kept one's pixels and cache
// key, so a line map found on it also fits the page Take hands out later, while neither is
// modified.
QImage TPagePrefetcher::ReadyImage(const QString& file, int page, bool autoRotate) const {
    const auto it = m_ready.constFind(key(file, page, autoRotate));
    return it == m_ready.constEnd() ? QImage() : it.value().image;
}

void TPagePrefetcher::WaitForDone() {
    m_pool.waitForDone();
}
