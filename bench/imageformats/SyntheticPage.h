// A document-like page for the benchmarks: paper with a slight gradient and grain, and lines
// of dark "words", so that encoders compress it as they would a scan, not a flat fill.
#pragma once

#include <QImage>

inline QImage SyntheticPage(int width, int height, bool colour) {
    QImage page(width, height, QImage::Format_RGB32);
    quint32 seed = 12345;
    auto next = [&seed] {
        seed = seed * 1664525u + 1013904223u;
        return seed >> 8;
    };
    const int lineHeight = 60;
    for (int y = 0; y < height; ++y) {
        quint32* row = reinterpret_cast<quint32*>(page.scanLine(y));
        const int inLine = y % lineHeight;
        const bool inkRow = inLine > 15 && inLine < 45;
        int word = 0;
        for (int x = 0; x < width; ++x) {
            int paper = 225 + (x * 20) / width - (y * 15) / height + int(next() % 9) - 4;
            if (inkRow && x > 300 && x < width - 300) {
                if (word <= 0)
                    word = 40 + int(next() % 200);
                --word;
                // Strokes inside words, gaps between them.
                if (word > 30 && ((x * 7 + y * 3) % 23) < 6)
                    paper = 40 + int(next() % 30);
            }
            paper = std::clamp(paper, 0, 255);
            if (colour)
                row[x] = 0xFF000000u | (quint32(paper) << 16) |
                         (quint32(std::max(0, paper - 12)) << 8) | quint32(std::max(0, paper - 35));
            else
                row[x] = 0xFF000000u | quint32(paper) * 0x010101u;
        }
    }
    return page;
}
