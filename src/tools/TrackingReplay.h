// Replays a transcriber on a page with known lines: the view shows one column of the page
// at a time, fitted to the viewport's width; the highlighter band starts on the column's
// first line, then Enter is pressed once per line to the end. Counted for the fixed step
// (set to the column's usual line pitch, as a careful user would) and for line tracking:
// the Enters after which the band's centre lies inside the right line.
//
// Two figures for each: the replay without corrections (a missed or spurious line leaves
// the rest of the column off, as for a user who never looks up), and each Enter on its own,
// pressed with the band on the line it truly should be on (a user who puts the band back
// after a miss: each fault of the map counts once).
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
    // and where it is with the fixed step and with tracking (page pixels), in the replay
    // without corrections and after this one Enter from the right line.
    struct TStepReport {
        int enter = 0;
        double wanted = 0;
        double fixedAt = 0;
        double trackedAt = 0;
        double fixedStepAt = 0;
        double trackedStepAt = 0;
    };
    std::function<void(const TStepReport&)> step;
};

struct TReplayResult {
    int lines = 0;
    int enters = 0;
    // The replay without corrections.
    int fixedHits = 0;
    int trackedHits = 0;
    // Each Enter from the line the band should be on.
    int fixedStepHits = 0;
    int trackedStepHits = 0;

    TReplayResult& operator+=(const TReplayResult& o) {
        lines += o.lines;
        enters += o.enters;
        fixedHits += o.fixedHits;
        trackedHits += o.trackedHits;
        fixedStepHits += o.fixedStepHits;
        trackedStepHits += o.trackedStepHits;
        return *this;
    }
};

TReplayResult ReplayTranscriber(QSize pageSize, const std::vector<TGroundTruthLine>& truth,
                                const TLineMap& map, const TReplayOptions& options = {});

// How the map's lines stand against the known ones: a known row (rows joined per column as
// the replay joins them) with no map line on it was missed, with two or more was split; a
// map line whose ink holds the middles of two rows merged them; a map line on no row is
// spurious. A map line is on a row when its middle, at the middle of their common extent,
// lies inside the row.
struct TLineComparison {
    int rows = 0;
    int found = 0;  // rows with exactly one map line on them
    std::vector<TGroundTruthLine> missed, split;
    std::vector<int> merged, spurious;  // indices into the map's lines
};
TLineComparison CompareLines(const std::vector<TGroundTruthLine>& truth, const TLineMap& map);
