// The transcriber's replay; see the header.
#include "TrackingReplay.h"

#include <algorithm>
#include <cmath>

#include "FollowTyping.h"
#include "HighlighterBand.h"
#include "ImgViewGeometry.h"
#include "LineTracking.h"

namespace {

// Plays a typist's Enter presses down each column of known lines, once with a fixed scroll step
// and once with line tracking, and counts how often the band's centre ends inside the wanted line.
// A Screen is placed on a line by startOn, moved by enterFixed or enterTracked, and read back by
// bandAt in page pixels. CompareLines is separate from the replay and judges the map by geometry
// alone. Both go through TruthColumns first, so they work on the same joined rows.
double median(std::vector<double> v) {
    if (v.empty())
        return 0;
    // Only the middle element has to be in place. With an even count this is the upper of the two
    // middle values: 30 for 10, 20, 30, 40.
    std::nth_element(v.begin(), v.begin() + long(v.size() / 2), v.end());
    return v[v.size() / 2];
}

struct Screen {
    TImgViewGeometry geometry;
    THighlighterBand band;
};

// The view on one column with the band's centre on its line `at`.
Screen startOn(QSize pageSize, const TGroundTruthColumn& column, size_t at, int zoom,
               int bandHeight, const TReplayOptions& options) {
    Screen s;
    s.geometry.SetBitmapSize(pageSize);
    s.geometry.SetViewportSize(options.viewport);
    s.geometry.SetCentered(false);
    s.geometry.SetZoomField(zoom);
    const double scale = s.geometry.Scale();
    s.band.SetViewport(options.viewport.width(), options.viewport.height());
    s.band.SetRulerHeight(bandHeight);
    // With a 700 pixel viewport, a place of 0.35 and a band of 60, the top is 245 - 30 = 215. The
    // clamp below keeps a tall band from starting above the viewport.
    const int bandTop = int(options.viewport.height() * options.bandPlace - bandHeight / 2.0);
    s.band.SetRulerOffset(std::max(0, bandTop));
    s.band.SetVisible(true);
    const double x = column.CentreX();
    const double middle = column.lines[at].MiddleAt(x);
    // Read back from the band instead of computed, so the scroll aims at where the band really
    // stands.
    const double bandCentre = s.band.Rect().center().y();
    s.geometry.ScrollTo(x * scale - options.viewport.width() / 2.0, middle * scale - bandCentre);
    // Near an end the page cannot scroll far enough: the band goes to the line instead.
    const double now = s.geometry.ViewportToBitmap({0, bandCentre}).y();
    // The page distance becomes screen pixels: at scale 0.5, a middle of 100 with the band at 140
    // gives -20.
    s.band.ScrollToY(int(std::lround((middle - now) * scale)));
    return s;
}

double bandAt(const Screen& s) {
    return s.geometry.ViewportToBitmap({0, s.band.Rect().center().y()}).y();
}

// Enter with the fixed step, as the program always did it.
void enterFixed(Screen& s, int step) {
    // Must be read before the scroll, since the shortfall comes from comparing both positions with
    // the step.
    const int before = s.geometry.VertImagePos();
    s.geometry.Scroll(0, step);
    const int shortfall = FollowTyping::Shortfall(before, s.geometry.VertImagePos(), step);
    if (shortfall > 0)
        s.band.ScrollToY(shortfall);
}

// Enter with line tracking, as the image navigator does it.
void enterTracked(Screen& s, const TLineMap& map, const LineTracking::TLimits& limits) {
    // Band and view are both taken as they stand before this Enter; the step is worked out in full
    // before either changes.
    const LineTracking::TBand band{s.band.Offset(), s.band.Height()};
    const LineTracking::TStep step =
        LineTracking::Step(map, LineTracking::ViewOf(s.geometry), band, limits, 1);
    // As the view is told: the height, then the top.
    s.band.SetRulerHeight(step.band.height);
    s.band.SetRulerOffset(step.band.top);
    const int before = s.geometry.VertImagePos();
    s.geometry.Scroll(0, step.scroll);
    const int rest = LineTracking::BandShortfall(before, s.geometry.VertImagePos(), step.scroll);
    // Tested against zero, not for being positive, so a negative rest moves the band too.
    if (rest != 0)
        s.band.ScrollToY(rest);
}

// A map line is on a known row when its middle, at the middle of their common extent, lies
// inside the row.
bool onRow(const TTextLine& line, const TGroundTruthLine& row) {
    const double x0 = std::max(double(line.left), row.x0);
    const double x1 = std::min(double(line.right), row.x1);
    if (x1 < x0)
        return false;
    // Lines may tilt, so both middles must be taken at one x. A line from 100 to 500 and a row
    // from 300 to 900 share 300 to 500 and meet at 400.
    const double x = (x0 + x1) / 2;
    return row.Contains(x, line.MiddleAt(x));
}

// A map line covers a known row when the row's middle lies within the line's ink.
bool covers(const TTextLine& line, const TGroundTruthLine& row) {
    const double x0 = std::max(double(line.left), row.x0);
    const double x1 = std::min(double(line.right), row.x1);
    if (x1 < x0)
        return false;
    const double x = (x0 + x1) / 2, y = row.MiddleAt(x);
    return y >= line.TopAt(x) && y <= line.BottomAt(x);
}

}  // namespace

TReplayResult ReplayTranscriber(QSize pageSize, const std::vector<TGroundTruthLine>& truth,
                                const TLineMap& map, const TReplayOptions& options) {
    TReplayResult result;
    for (const TGroundTruthColumn& column : TruthColumns(truth)) {
        result.lines += int(column.lines.size());
        if (column.lines.size() < 2)
            continue;
        // One x serves the pitches, the start and the hit tests, so tilt does not enter into the
        // differences.
        const double x = column.CentreX();
        std::vector<double> pitches, heights;
        for (size_t i = 0; i < column.lines.size(); ++i) {
            heights.push_back(column.lines[i].y1 - column.lines[i].y0);
            if (i > 0)
                pitches.push_back(column.lines[i].MiddleAt(x) - column.lines[i - 1].MiddleAt(x));
        }
        // Fits the column to 90 percent of the viewport: 1800 page pixels in 1000 give 50 percent.
        // The floor of 1.0 prevents a division by zero.
        const int zoom =
            options.zoom > 0
                ? options.zoom
                : std::clamp(int(std::lround(90.0 * options.viewport.width() /
                                             std::max(1.0, column.right - column.left))),
                             TImgViewGeometry::kMinZoom, TImgViewGeometry::kMaxZoom);
        const double scale = zoom / 100.0;
        // A median pitch of 84 page pixels at scale 0.5 gives a step of 42. The median keeps a few
        // paragraph gaps from stretching it.
        const int step = std::clamp(int(std::lround(median(pitches) * scale)), 1, 500);
        const int bandHeight =
            std::max(THighlighterBand::kMinHeight, int(std::lround(median(heights) * scale * 1.2)));
        LineTracking::TLimits limits;
        limits.fixedStep = step;
        limits.maxBandHeight = options.viewport.height() / 3;

        // These two run on through the whole column without being reset, so an early miss carries
        // into later lines.
        Screen fixed = startOn(pageSize, column, 0, zoom, bandHeight, options);
        Screen tracked = fixed;
        for (size_t i = 1; i < column.lines.size(); ++i) {
            const TGroundTruthLine& wanted = column.lines[i];
            ++result.enters;
            enterFixed(fixed, step);
            enterTracked(tracked, map, limits);
            result.fixedHits += wanted.Contains(x, bandAt(fixed)) ? 1 : 0;
            result.trackedHits += wanted.Contains(x, bandAt(tracked)) ? 1 : 0;

            // A fresh start on the previous line isolates this one Enter from earlier misses.
            Screen fixedStep = startOn(pageSize, column, i - 1, zoom, bandHeight, options);
            Screen trackedStep = fixedStep;
            enterFixed(fixedStep, step);
            enterTracked(trackedStep, map, limits);
            result.fixedStepHits += wanted.Contains(x, bandAt(fixedStep)) ? 1 : 0;
            result.trackedStepHits += wanted.Contains(x, bandAt(trackedStep)) ? 1 : 0;
            // The Enter number starts at 1 and runs on across columns.
            if (options.step)
                options.step({result.enters, wanted.MiddleAt(x), bandAt(fixed), bandAt(tracked),
                              bandAt(fixedStep), bandAt(trackedStep)});
        }
    }
    return result;
}

TLineComparison CompareLines(const std::vector<TGroundTruthLine>& truth, const TLineMap& map) {
    TLineComparison c;
    std::vector<TGroundTruthLine> rows;
    for (const TGroundTruthColumn& column : TruthColumns(truth))
        rows.insert(rows.end(), column.lines.begin(), column.lines.end());
    c.rows = int(rows.size());
    // Each map line counts for the one row it is on whose middle is nearest its own (the
    // boxes of handwritten lines overlap).
    std::vector<int> linesOn(rows.size(), 0);
    for (size_t i = 0; i < map.lines.size(); ++i) {
        const TTextLine& line = map.lines[i];
        int best = -1, covered = 0;
        double bestDistance = 0;
        for (size_t r = 0; r < rows.size(); ++r) {
            // Counted apart from the nearest-row search: a tall line can cover two rows while its
            // own middle lies in neither.
            covered += covers(line, rows[r]) ? 1 : 0;
            if (!onRow(line, rows[r]))
                continue;
            const double x = (std::max(double(line.left), rows[r].x0) +
                              std::min(double(line.right), rows[r].x1)) /
                             2;
            const double distance = std::abs(rows[r].MiddleAt(x) - line.MiddleAt(x));
            // On equal distances the earlier row stays.
            if (best < 0 || distance < bestDistance) {
                best = int(r);
                bestDistance = distance;
            }
        }
        // Merged is tested first, so a line covering two rows is not also called spurious. If its
        // middle is on a row, it still counts for that row below.
        if (covered > 1)
            c.merged.push_back(int(i));
        else if (best < 0)
            c.spurious.push_back(int(i));
        if (best >= 0)
            ++linesOn[size_t(best)];
    }
    for (size_t r = 0; r < rows.size(); ++r) {
        if (linesOn[r] == 0)
            c.missed.push_back(rows[r]);
        else if (linesOn[r] > 1)
            c.split.push_back(rows[r]);
    }
    // A row is in at most one of the two lists: 20 rows with 2 missed and 1 split leave 17.
    c.found = c.rows - int(c.missed.size() + c.split.size());
    return c;
}
