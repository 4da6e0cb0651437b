// Bounds-checked reading of little- and big-endian fields from a file mapped in memory.
// Every read past the end sets a sticky failure flag instead of touching foreign memory, so
// the hand-written decoders check ok() once after a group of fields.
#pragma once

#include <QtGlobal>
#include <cstring>

class TByteReader {
public:
    TByteReader(const uchar* data, qint64 size) : m_data(data), m_size(size) {}

    bool ok() const { return m_ok; }
    qint64 pos() const { return m_pos; }
    qint64 size() const { return m_size; }
    qint64 remaining() const { return m_ok ? m_size - m_pos : 0; }
    const uchar* data() const { return m_data; }

    bool seek(qint64 pos) {
        if (pos < 0 || pos > m_size) {
            m_ok = false;
            return false;
        }
        m_pos = pos;
        return true;
    }
    bool skip(qint64 n) { return n >= 0 && n <= remaining() ? seek(m_pos + n) : (m_ok = false); }

    // Pointer to the next n bytes, or nullptr (and failure) when fewer remain.
    const uchar* bytes(qint64 n) {
        if (!m_ok || n < 0 || n > m_size - m_pos) {
            m_ok = false;
            return nullptr;
        }
        const uchar* p = m_data + m_pos;
        m_pos += n;
        return p;
    }

    quint8 u8() {
        const uchar* p = bytes(1);
        return p ? p[0] : 0;
    }
    quint16 u16le() {
        const uchar* p = bytes(2);
        return p ? quint16(p[0] | (p[1] << 8)) : 0;
    }
    quint16 u16be() {
        const uchar* p = bytes(2);
        return p ? quint16((p[0] << 8) | p[1]) : 0;
    }
    quint32 u32le() {
        const uchar* p = bytes(4);
        return p ? quint32(p[0]) | (quint32(p[1]) << 8) | (quint32(p[2]) << 16) |
                       (quint32(p[3]) << 24)
                 : 0;
    }
    quint32 u32be() {
        const uchar* p = bytes(4);
        return p ? (quint32(p[0]) << 24) | (quint32(p[1]) << 16) | (quint32(p[2]) << 8) |
                       quint32(p[3])
                 : 0;
    }
    double f64le() {
        const uchar* p = bytes(8);
        double d = 0;
        if (p)
            std::memcpy(&d, p, 8);
        return d;
    }

private:
    const uchar* m_data;
    qint64 m_size;
    qint64 m_pos = 0;
    bool m_ok = true;
};
