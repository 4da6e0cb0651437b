// Replays a transcriber on a page with known lines: the view shows one column of the page
// at a time, fitted to the viewport's width; the highlighter band starts on the column's
// first line, then Enter is pressed once per line to the end. Counted for the fixed step
// (set to the column's usual line pitch, as a careful user would) and for line tracking:
// the Enters after which the band's centre lies inside the right line.
#pragma once

#include <QSize>
#include <functional>
#include <vector>

#include "GroundTruth.h"
#include "LineMap.h"

struct TReplayOptions {
    QSize viewport{1000, 700};
    int zoom = 0;             // percent; 0 fits the column to the viewport's width
    double bandPlace = 0.35;  // the band's centre, as a share of the viewport's height
    // Told after each Enter, when set: where the band's centre should be (the line's middle)
    // and where it is with the fixed step and with tracking (page pixels).
    std::function<void(int enter, double wanted, double fixedAt, double trackedAt)> step;
};

struct TReplayResult {
    int lines = 0;
    int enters = 0;
    int fixedHits = 0;
    int trackedHits = 0;

    TReplayResult& operator+=(const TReplayResult& o) {
        lines += o.lines;
        enters += o.enters;
        fixedHits += o.fixedHits;
        trackedHits += o.trackedHits;
        return *this;
    }
};

TReplayResult ReplayTranscriber(QSize pageSize, const std::vector<TGroundTruthLine>& truth,
                                const TLineMap& map, const TReplayOptions& options = {});
