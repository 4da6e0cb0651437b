// The most memory one step of a test took: Restart() sets the kernel's high-water mark of
// this process back to its resident size (/proc/self/clear_refs), GrowthMiB() is how far the
// peak rose above that since. Used to bound what hostile input may cost, never to time it.
#pragma once

#include <QByteArray>
#include <QFile>

class PeakMemory {
public:
    PeakMemory() { Restart(); }

    void Restart() {
        QFile clear(QStringLiteral("/proc/self/clear_refs"));
        if (clear.open(QIODevice::WriteOnly))
            clear.write("5");
        m_base = statusKiB("VmRSS:");
    }
    qint64 GrowthMiB() const { return (statusKiB("VmHWM:") - m_base) / 1024; }

private:
    static qint64 statusKiB(const char* field) {
        QFile status(QStringLiteral("/proc/self/status"));
        if (!status.open(QIODevice::ReadOnly))
            return 0;
        for (const QByteArray& line : status.readAll().split('\n')) {
            if (line.startsWith(field))
                return line.mid(qstrlen(field)).trimmed().split(' ').value(0).toLongLong();
        }
        return 0;
    }

    qint64 m_base = 0;
};
