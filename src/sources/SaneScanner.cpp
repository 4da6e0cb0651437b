// SANE calls; see the header.
#include "SaneScanner.h"

#include <sane/sane.h>
#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QDir>
#include <QMutex>
#include <QMutexLocker>
#include <QSet>
#include <QThread>

#include <algorithm>
#include <cstring>
#include <vector>

namespace {

QString tr(const char* text) {
    return QCoreApplication::translate("SaneScanner", text);
}

// sane_init and sane_exit bracket every use, one use at a time.
QMutex& saneMutex() {
    static QMutex mutex;
    return mutex;
}

class SaneSession {
public:
    SaneSession() { m_status = sane_init(nullptr, nullptr); }
    ~SaneSession() {
        if (m_status == SANE_STATUS_GOOD)
            sane_exit();
    }
    SaneSession(const SaneSession&) = delete;
    SaneSession& operator=(const SaneSession&) = delete;
    SANE_Status Status() const { return m_status; }

private:
    SANE_Status m_status;
};

class SaneDevice {
public:
    explicit SaneDevice(const QString& name) {
        m_status = sane_open(name.toUtf8().constData(), &m_handle);
    }
    ~SaneDevice() {
        if (m_status == SANE_STATUS_GOOD) {
            sane_cancel(m_handle);
            sane_close(m_handle);
        }
    }
    SaneDevice(const SaneDevice&) = delete;
    SaneDevice& operator=(const SaneDevice&) = delete;
    SANE_Status Status() const { return m_status; }
    SANE_Handle Handle() const { return m_handle; }

private:
    SANE_Handle m_handle = nullptr;
    SANE_Status m_status;
};

// Backends built with threads feed a scan through a reader thread of their own and stop it,
// in the read that takes the page's last bytes or in sane_cancel, with an asynchronous
// pthread_cancel. A reader caught inside malloc or free keeps the allocator's lock and then
// waits for it forever as it exits, and the join that stopped it never returns: the scan
// hangs after the last line (seen with the `test` backend, at the end of a page and after a
// jammed read). So a reader that is done is let go on its own before the call that would
// stop it: the threads that appeared since sane_start are waited for, for a bounded time. A
// reader still waiting on its scanner does not end by itself; it is stopped as before once
// the time is up.
QSet<QString> threadIds() {
    const QStringList ids =
        QDir(QStringLiteral("/proc/self/task")).entryList(QDir::Dirs | QDir::NoDotAndDotDot);
    return {ids.cbegin(), ids.cend()};
}

class ReaderThreads {
public:
    ReaderThreads() : m_before(threadIds()) {}
    ~ReaderThreads() { LetFinish(); }
    ReaderThreads(const ReaderThreads&) = delete;
    ReaderThreads& operator=(const ReaderThreads&) = delete;

    // Waits until every thread started since construction has ended, or two seconds.
    void LetFinish() {
        if (m_done)
            return;
        m_done = true;
        const QDeadlineTimer deadline(2000);
        while (!(threadIds() - m_before).isEmpty() && !deadline.hasExpired())
            QThread::msleep(2);
    }

private:
    QSet<QString> m_before;
    bool m_done = false;
};

QString statusText(SANE_Status status) {
    return QString::fromUtf8(sane_strstatus(status));
}

// One frame's samples as 8-bit values: 16-bit samples (SANE writes them in host order) keep
// their high byte; 1-bit samples are black for 1.
std::vector<uchar> samples8(const std::vector<uchar>& data, const SANE_Parameters& p, int channels,
                            int lines) {
    const int perLine = p.pixels_per_line * channels;
    std::vector<uchar> out(std::size_t(perLine) * std::size_t(lines));
    for (int y = 0; y < lines; ++y) {
        const uchar* row = data.data() + std::size_t(y) * std::size_t(p.bytes_per_line);
        uchar* dst = out.data() + std::size_t(y) * std::size_t(perLine);
        for (int i = 0; i < perLine; ++i) {
            if (p.depth == 1) {
                dst[i] = (row[i / 8] & (0x80 >> (i % 8))) ? 0 : 255;
            } else if (p.depth == 16) {
                quint16 v;
                std::memcpy(&v, row + 2 * i, 2);
                dst[i] = uchar(v >> 8);
            } else {
                dst[i] = row[i];
            }
        }
    }
    return out;
}

}  // namespace

QString TScanDevice::Description() const {
    QString text = (Vendor + QLatin1Char(' ') + Model).trimmed();
    if (text.isEmpty())
        text = Name;
    if (!Type.isEmpty())
        text += QStringLiteral(" (") + Type + QLatin1Char(')');
    return text;
}

QList<TScanDevice> SaneScanner::ListDevices(QString* error) {
    QMutexLocker lock(&saneMutex());
    SaneSession session;
    if (session.Status() != SANE_STATUS_GOOD) {
        if (error)
            *error = tr("The scanner library could not be started: %1")
                         .arg(statusText(session.Status()));
        return {};
    }
    const SANE_Device** devices = nullptr;
    const SANE_Status status = sane_get_devices(&devices, SANE_FALSE);
    if (status != SANE_STATUS_GOOD) {
        if (error)
            *error = tr("The scanners could not be listed: %1").arg(statusText(status));
        return {};
    }
    QList<TScanDevice> found;
    for (int i = 0; devices && devices[i]; ++i) {
        const SANE_Device* d = devices[i];
        found.append({QString::fromUtf8(d->name), QString::fromUtf8(d->vendor),
                      QString::fromUtf8(d->model), QString::fromUtf8(d->type)});
    }
    return found;
}

TScanResult SaneScanner::ScanPage(const QString& deviceName, const std::atomic<bool>* cancel,
                                  const std::function<void(int)>& progress) {
    const auto failed = [](TScanResult::Status status, const QString& error) {
        return TScanResult{status, {}, error};
    };
    const auto cancelled = [cancel] { return cancel && cancel->load(); };
    QMutexLocker lock(&saneMutex());
    SaneSession session;
    if (session.Status() != SANE_STATUS_GOOD)
        return failed(
            TScanResult::Failed,
            tr("The scanner library could not be started: %1").arg(statusText(session.Status())));
    SaneDevice device(deviceName);
    if (device.Status() != SANE_STATUS_GOOD)
        return failed(TScanResult::NoDevice, tr("The scanner %1 could not be opened: %2")
                                                 .arg(deviceName, statusText(device.Status())));

    // Frames in the order they come: one grey or RGB frame, or red, green and blue apart.
    QImage image;
    bool last = false;
    while (!last) {
        if (cancelled())
            return failed(TScanResult::Cancelled, tr("The scan was cancelled."));
        // Declared after the device, so it ends (waiting for the reader) before the device
        // is cancelled and closed on any way out of this frame.
        ReaderThreads reader;
        SANE_Status status = sane_start(device.Handle());
        if (status != SANE_STATUS_GOOD)
            return failed(
                status == SANE_STATUS_CANCELLED ? TScanResult::Cancelled : TScanResult::Failed,
                tr("The scanner could not start: %1").arg(statusText(status)));
        SANE_Parameters p{};
        status = sane_get_parameters(device.Handle(), &p);
        if (status != SANE_STATUS_GOOD || p.pixels_per_line <= 0 || p.bytes_per_line <= 0)
            return failed(TScanResult::Failed,
                          tr("The scanner gave no page size: %1").arg(statusText(status)));
        const bool rgb = p.format == SANE_FRAME_RGB;
        const bool known = p.format <= SANE_FRAME_BLUE &&
                           (p.depth == 1 || p.depth == 8 || p.depth == 16) &&
                           !(rgb && p.depth == 1);
        if (!known)
            return failed(TScanResult::Failed, tr("The scanner sends a kind of image that "
                                                  "cannot be read (frame %1, %2 bits).")
                                                   .arg(int(p.format))
                                                   .arg(p.depth));
        std::vector<uchar> data;
        if (p.lines > 0)
            data.reserve(std::size_t(p.lines) * std::size_t(p.bytes_per_line));
        const std::size_t expected =
            p.lines > 0 ? std::size_t(p.lines) * std::size_t(p.bytes_per_line) : 0;
        std::vector<uchar> chunk(64 * 1024);
        for (;;) {
            // Leaving lets the reader end, then cancels and closes the device.
            if (cancelled())
                return failed(TScanResult::Cancelled, tr("The scan was cancelled."));
            // The rest of the page fits in this read, and the read that takes the last bytes
            // also stops the reader; it fits in the reader's pipe too, so a reader that has
            // it all ends without waiting for us.
            if (expected && expected - std::min(data.size(), expected) <= chunk.size())
                reader.LetFinish();
            SANE_Int got = 0;
            status = sane_read(device.Handle(), chunk.data(), SANE_Int(chunk.size()), &got);
            if (status == SANE_STATUS_EOF)
                break;
            if (status != SANE_STATUS_GOOD)
                return failed(
                    status == SANE_STATUS_CANCELLED ? TScanResult::Cancelled : TScanResult::Failed,
                    tr("The scan failed: %1").arg(statusText(status)));
            data.insert(data.end(), chunk.begin(), chunk.begin() + got);
            if (progress && p.lines > 0)
                progress(
                    int(100 * double(data.size()) / (double(p.lines) * double(p.bytes_per_line))));
        }
        const int lines = int(data.size() / std::size_t(p.bytes_per_line));
        if (lines <= 0)
            return failed(TScanResult::Failed, tr("The scanner delivered an empty page."));
        const int channels = rgb ? 3 : 1;
        const std::vector<uchar> values = samples8(data, p, channels, lines);
        const int w = p.pixels_per_line;
        if (p.format == SANE_FRAME_GRAY) {
            image = QImage(w, lines, QImage::Format_Grayscale8);
            for (int y = 0; y < lines; ++y)
                std::memcpy(image.scanLine(y), values.data() + std::size_t(y) * std::size_t(w),
                            std::size_t(w));
        } else {
            if (image.isNull() || image.format() != QImage::Format_RGB32) {
                image = QImage(w, lines, QImage::Format_RGB32);
                image.fill(Qt::black);
            }
            const int rows = std::min(lines, image.height());
            const int cols = std::min(w, image.width());
            for (int y = 0; y < rows; ++y) {
                auto* dst = reinterpret_cast<QRgb*>(image.scanLine(y));
                const uchar* src = values.data() + std::size_t(y) * std::size_t(w * channels);
                for (int x = 0; x < cols; ++x) {
                    const QRgb old = dst[x];
                    switch (p.format) {
                        case SANE_FRAME_RGB:
                            dst[x] = qRgb(src[3 * x], src[3 * x + 1], src[3 * x + 2]);
                            break;
                        case SANE_FRAME_RED:
                            dst[x] = qRgb(src[x], qGreen(old), qBlue(old));
                            break;
                        case SANE_FRAME_GREEN:
                            dst[x] = qRgb(qRed(old), src[x], qBlue(old));
                            break;
                        default:
                            dst[x] = qRgb(qRed(old), qGreen(old), src[x]);
                            break;
                    }
                }
            }
        }
        last = p.last_frame || p.format == SANE_FRAME_GRAY || rgb;
    }
    if (progress)
        progress(100);
    return {TScanResult::Scanned, image, {}};
}
