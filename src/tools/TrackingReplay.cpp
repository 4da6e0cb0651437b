// The transcriber's replay; see the header.
#include "TrackingReplay.h"

#include <algorithm>
#include <cmath>

#include "FollowTyping.h"
#include "HighlighterBand.h"
#include "ImgViewGeometry.h"
#include "LineTracking.h"

namespace {

double median(std::vector<double> v) {
    if (v.empty())
        return 0;
    std::nth_element(v.begin(), v.begin() + long(v.size() / 2), v.end());
    return v[v.size() / 2];
}

struct Screen {
    TImgViewGeometry geometry;
    THighlighterBand band;
};

// The view on one column with the band's centre on its first line.
Screen startOn(QSize pageSize, const TGroundTruthColumn& column, int zoom, int bandHeight,
               const TReplayOptions& options) {
    Screen s;
    s.geometry.SetBitmapSize(pageSize);
    s.geometry.SetViewportSize(options.viewport);
    s.geometry.SetCentered(false);
    s.geometry.SetZoomField(zoom);
    const double scale = s.geometry.Scale();
    s.band.SetViewport(options.viewport.width(), options.viewport.height());
    s.band.SetRulerHeight(bandHeight);
    const int bandTop = int(options.viewport.height() * options.bandPlace - bandHeight / 2.0);
    s.band.SetRulerOffset(std::max(0, bandTop));
    s.band.SetVisible(true);
    const double x = column.CentreX();
    const double first = column.lines.front().MiddleAt(x);
    const double bandCentre = s.band.Rect().center().y();
    s.geometry.ScrollTo(x * scale - options.viewport.width() / 2.0, first * scale - bandCentre);
    // Near the top the page cannot scroll far enough: the band goes to the line instead.
    const double at = s.geometry.ViewportToBitmap({0, bandCentre}).y();
    s.band.ScrollToY(int(std::lround((first - at) * scale)));
    return s;
}

double bandAt(const Screen& s) {
    return s.geometry.ViewportToBitmap({0, s.band.Rect().center().y()}).y();
}

}  // namespace

TReplayResult ReplayTranscriber(QSize pageSize, const std::vector<TGroundTruthLine>& truth,
                                const TLineMap& map, const TReplayOptions& options) {
    TReplayResult result;
    for (const TGroundTruthColumn& column : TruthColumns(truth)) {
        result.lines += int(column.lines.size());
        if (column.lines.size() < 2)
            continue;
        const double x = column.CentreX();
        std::vector<double> pitches, heights;
        for (size_t i = 0; i < column.lines.size(); ++i) {
            heights.push_back(column.lines[i].y1 - column.lines[i].y0);
            if (i > 0)
                pitches.push_back(column.lines[i].MiddleAt(x) - column.lines[i - 1].MiddleAt(x));
        }
        const int zoom =
            options.zoom > 0
                ? options.zoom
                : std::clamp(int(std::lround(90.0 * options.viewport.width() /
                                             std::max(1.0, column.right - column.left))),
                             TImgViewGeometry::kMinZoom, TImgViewGeometry::kMaxZoom);
        const double scale = zoom / 100.0;
        const int step = std::clamp(int(std::lround(median(pitches) * scale)), 1, 500);
        const int bandHeight =
            std::max(THighlighterBand::kMinHeight, int(std::lround(median(heights) * scale * 1.2)));

        Screen fixed = startOn(pageSize, column, zoom, bandHeight, options);
        Screen tracked = fixed;
        LineTracking::TLimits limits;
        limits.fixedStep = step;
        limits.maxBandHeight = options.viewport.height() / 3;
        for (size_t i = 1; i < column.lines.size(); ++i) {
            ++result.enters;
            // The fixed step, as the program always did it.
            int before = fixed.geometry.VertImagePos();
            fixed.geometry.Scroll(0, step);
            const int shortfall =
                FollowTyping::Shortfall(before, fixed.geometry.VertImagePos(), step);
            if (shortfall > 0)
                fixed.band.ScrollToY(shortfall);
            result.fixedHits += column.lines[i].Contains(x, bandAt(fixed)) ? 1 : 0;

            // Tracking.
            const LineTracking::TBand band{tracked.band.Offset(), tracked.band.Height()};
            const LineTracking::TStep s =
                LineTracking::Step(map, LineTracking::ViewOf(tracked.geometry), band, limits, 1);
            // As the view is told: the height, then the top.
            tracked.band.SetRulerHeight(s.band.height);
            tracked.band.SetRulerOffset(s.band.top);
            before = tracked.geometry.VertImagePos();
            tracked.geometry.Scroll(0, s.scroll);
            const int rest =
                LineTracking::BandShortfall(before, tracked.geometry.VertImagePos(), s.scroll);
            if (rest != 0)
                tracked.band.ScrollToY(rest);
            result.trackedHits += column.lines[i].Contains(x, bandAt(tracked)) ? 1 : 0;
            if (options.step)
                options.step(result.enters, column.lines[i].MiddleAt(x), bandAt(fixed),
                             bandAt(tracked));
        }
    }
    return result;
}
