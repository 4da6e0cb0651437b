// Finding a page's text lines; see the header. The page is reduced to about two megapixels
// (text stays several pixels high at every usual resolution), its ink separated from the
// paper against a local background (stains and uneven light follow the background, faint
// bleed-through stays under the ink threshold), rules and frames dropped as long runs, and
// the page split at wide blank gutters. Each part is cut into strips a few words wide; the
// ink projected on the rows of a strip peaks once per text line, and the peaks are chained
// from strip to strip into lines.
#include "LineMap.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdint>
#include <numeric>

double TTextLine::ShiftAt(double x) const {
    return slope * (std::clamp(x, double(left), double(right)) - CentreX());
}

bool TLineColumn::BlankBetween(double y0, double y1) const {
    if (y1 < y0)
        std::swap(y0, y1);
    return std::none_of(
        unreadInk.begin(), unreadInk.end(),
        [&](const std::pair<double, double>& r) { return r.first < y1 && r.second > y0; });
}

int TLineMap::ColumnAt(double x) const {
    int best = -1;
    double bestDistance = 0;
    for (int i = 0; i < int(columns.size()); ++i) {
        const TLineColumn& c = columns[size_t(i)];
        const double distance = x < c.left ? c.left - x : (x > c.right ? x - c.right : 0);
        if (best < 0 || distance < bestDistance) {
            best = i;
            bestDistance = distance;
        }
    }
    return best;
}

namespace {

// About two megapixels: the work stays far under the time a page decode takes.
constexpr double kWorkingPixels = 2.0e6;
constexpr int kBackgroundBlock = 16;
constexpr double kMaxSlope = 0.1;  // about 6 degrees
// A line chained over this many strips is long enough for its place to count.
constexpr int kLongChain = 3;
// A line this many times longer than high is long enough for its slope to count: over a few
// words, letters with ascenders or descenders tip the fit.
constexpr double kSlopeLength = 15;

struct Plane {
    int w = 0;
    int h = 0;
    std::vector<uint8_t> px;
    uint8_t* row(int y) { return px.data() + size_t(y) * size_t(w); }
    const uint8_t* row(int y) const { return px.data() + size_t(y) * size_t(w); }
};

// Box-averaged luminance, `f` x `f` source pixels to one.
Plane reduce(const QImage& page, int f) {
    Plane out;
    out.w = page.width() / f;
    out.h = page.height() / f;
    out.px.resize(size_t(out.w) * size_t(out.h));
    std::vector<uint32_t> sums(static_cast<size_t>(out.w));
    const bool grey = page.format() == QImage::Format_Grayscale8;
    // RGB: (r + 2g + b) / 4, so the sum is scaled by 4 more.
    const uint32_t divisor = uint32_t(f * f) * (grey ? 1u : 4u);
    for (int y = 0; y < out.h; ++y) {
        std::fill(sums.begin(), sums.end(), 0u);
        for (int dy = 0; dy < f; ++dy) {
            const int sy = y * f + dy;
            if (grey) {
                const uint8_t* src = page.constScanLine(sy);
                for (int x = 0; x < out.w; ++x) {
                    uint32_t s = 0;
                    for (int dx = 0; dx < f; ++dx)
                        s += src[x * f + dx];
                    sums[size_t(x)] += s;
                }
            } else {
                const QRgb* src = reinterpret_cast<const QRgb*>(page.constScanLine(sy));
                for (int x = 0; x < out.w; ++x) {
                    uint32_t s = 0;
                    for (int dx = 0; dx < f; ++dx) {
                        const QRgb p = src[x * f + dx];
                        s += ((p >> 16) & 0xFF) + 2 * ((p >> 8) & 0xFF) + (p & 0xFF);
                    }
                    sums[size_t(x)] += s;
                }
            }
        }
        uint8_t* dst = out.row(y);
        for (int x = 0; x < out.w; ++x)
            dst[x] = uint8_t(sums[size_t(x)] / divisor);
    }
    return out;
}

// The paper's brightness per block: the level that a tenth of the block's pixels exceed.
std::vector<int> backgroundBlocks(const Plane& g, int bw, int bh) {
    std::vector<int> bg(size_t(bw) * size_t(bh));
    std::array<int, 256> hist{};
    for (int by = 0; by < bh; ++by)
        for (int bx = 0; bx < bw; ++bx) {
            hist.fill(0);
            const int x0 = bx * kBackgroundBlock, y0 = by * kBackgroundBlock;
            const int x1 = std::min(g.w, x0 + kBackgroundBlock);
            const int y1 = std::min(g.h, y0 + kBackgroundBlock);
            for (int y = y0; y < y1; ++y) {
                const uint8_t* r = g.row(y);
                for (int x = x0; x < x1; ++x)
                    ++hist[r[x]];
            }
            const int wanted = std::max(1, (x1 - x0) * (y1 - y0) / 10);
            int count = 0, level = 255;
            while (level > 0 && (count += hist[size_t(level)]) < wanted)
                --level;
            bg[size_t(by) * size_t(bw) + size_t(bx)] = level;
        }
    // No smoothing across blocks: the interpolation between block centres is smooth enough,
    // and a stain's edge is followed closely.
    return bg;
}

// Ink contrast 0..255: how much darker than the local paper each pixel is, relative to it.
Plane contrast(const Plane& g) {
    const int bw = (g.w + kBackgroundBlock - 1) / kBackgroundBlock;
    const int bh = (g.h + kBackgroundBlock - 1) / kBackgroundBlock;
    const std::vector<int> bg = backgroundBlocks(g, bw, bh);
    std::array<uint32_t, 256> reciprocal{};
    for (int v = 0; v < 256; ++v)
        reciprocal[size_t(v)] = (255u << 16) / uint32_t(std::max(v, 24));
    Plane c;
    c.w = g.w;
    c.h = g.h;
    c.px.resize(g.px.size());
    std::vector<int> rowBg(static_cast<size_t>(bw));
    // Block centres carry their value; pixels between them interpolate (8-bit fractions).
    std::vector<int> col0(static_cast<size_t>(g.w)), colFrac(static_cast<size_t>(g.w));
    for (int x = 0; x < g.w; ++x) {
        const double pos = (x + 0.5) / kBackgroundBlock - 0.5;
        const int i = std::clamp(int(std::floor(pos)), 0, std::max(0, bw - 2));
        col0[size_t(x)] = i;
        colFrac[size_t(x)] = bw < 2 ? 0 : std::clamp(int(std::lround((pos - i) * 256)), 0, 256);
    }
    for (int y = 0; y < g.h; ++y) {
        const double pos = (y + 0.5) / kBackgroundBlock - 0.5;
        const int j = std::clamp(int(std::floor(pos)), 0, std::max(0, bh - 2));
        const int fy = bh < 2 ? 0 : std::clamp(int(std::lround((pos - j) * 256)), 0, 256);
        const int j1 = std::min(bh - 1, j + 1);
        for (int i = 0; i < bw; ++i)
            rowBg[size_t(i)] = (bg[size_t(j) * size_t(bw) + size_t(i)] * (256 - fy) +
                                bg[size_t(j1) * size_t(bw) + size_t(i)] * fy) >>
                               8;
        const uint8_t* src = g.row(y);
        uint8_t* dst = c.row(y);
        for (int x = 0; x < g.w; ++x) {
            const int i = col0[size_t(x)];
            const int i1 = std::min(bw - 1, i + 1);
            const int fx = colFrac[size_t(x)];
            const int paper = (rowBg[size_t(i)] * (256 - fx) + rowBg[size_t(i1)] * fx) >> 8;
            const int dark = paper - src[x];
            dst[x] = dark <= 0 ? 0
                               : uint8_t(std::min<uint32_t>(
                                     255, (uint32_t(dark) * reciprocal[size_t(paper)]) >> 16));
        }
    }
    return c;
}

// Otsu's threshold on the contrast, kept between "clearly darker" and "plainly ink": a blank
// page finds no ink in its noise, faint bleed-through stays paper.
int inkThreshold(const Plane& c) {
    std::array<double, 256> hist{};
    for (uint8_t v : c.px)
        hist[v] += 1;
    const double total = double(c.px.size());
    double sumAll = 0;
    for (int v = 0; v < 256; ++v)
        sumAll += v * hist[size_t(v)];
    double weightBelow = 0, sumBelow = 0, best = -1;
    int threshold = 0;
    for (int t = 0; t < 255; ++t) {
        weightBelow += hist[size_t(t)];
        sumBelow += t * hist[size_t(t)];
        const double weightAbove = total - weightBelow;
        if (weightBelow <= 0 || weightAbove <= 0)
            continue;
        const double meanBelow = sumBelow / weightBelow;
        const double meanAbove = (sumAll - sumBelow) / weightAbove;
        const double between =
            weightBelow * weightAbove * (meanBelow - meanAbove) * (meanBelow - meanAbove);
        if (between > best) {
            best = between;
            threshold = t + 1;
        }
    }
    return std::clamp(threshold, 60, 128);
}

Plane binarise(const Plane& c, int threshold) {
    Plane b;
    b.w = c.w;
    b.h = c.h;
    b.px.resize(c.px.size());
    for (size_t i = 0; i < c.px.size(); ++i)
        b.px[i] = c.px[i] >= threshold ? 1 : 0;
    return b;
}

// Rules, frames, page edges and gutter shadows are long straight runs that no letter makes.
void dropLongRuns(Plane& b, int maxRun) {
    for (int y = 0; y < b.h; ++y) {
        uint8_t* r = b.row(y);
        int start = -1;
        for (int x = 0; x <= b.w; ++x) {
            const bool ink = x < b.w && r[x];
            if (ink && start < 0)
                start = x;
            else if (!ink && start >= 0) {
                if (x - start > maxRun)
                    std::fill(r + start, r + x, uint8_t(0));
                start = -1;
            }
        }
    }
    std::vector<int> run(size_t(b.w), 0);
    for (int y = 0; y <= b.h; ++y) {
        uint8_t* r = y < b.h ? b.row(y) : nullptr;
        for (int x = 0; x < b.w; ++x) {
            if (r && r[x]) {
                ++run[size_t(x)];
                continue;
            }
            if (run[size_t(x)] > maxRun)
                for (int k = y - run[size_t(x)]; k < y; ++k)
                    b.row(k)[x] = 0;
            run[size_t(x)] = 0;
        }
    }
}

// Solid ink is a picture's: a filled shape, a photograph, the thick strokes of a drawing.
// Letters are strokes, never thicker than a cell, so a cell of dark pixels only (darker than
// kSolidDark of the paper) marks a picture; the ink in it and around it (its edges, the
// shading beside a fill) is no text and is dropped.
constexpr int kSolidCell = 10;
constexpr double kSolidDark = 0.65;

void dropPictures(Plane& ink, const Plane& grey) {
    std::array<int, 256> hist{};
    for (uint8_t v : grey.px)
        ++hist[v];
    // The paper: the level a tenth of the page is brighter than.
    int paper = 255;
    for (int count = 0; paper > 0 && (count += hist[size_t(paper)]) < int(grey.px.size() / 10);)
        --paper;
    const int dark = int(kSolidDark * paper);
    const int cw = grey.w / kSolidCell, ch = grey.h / kSolidCell;
    std::vector<uint8_t> solid(size_t(cw) * size_t(ch), 0);
    bool any = false;
    for (int cy = 0; cy < ch; ++cy)
        for (int cx = 0; cx < cw; ++cx) {
            bool all = true;
            for (int y = cy * kSolidCell; all && y < (cy + 1) * kSolidCell; ++y) {
                const uint8_t* r = grey.row(y);
                for (int x = cx * kSolidCell; all && x < (cx + 1) * kSolidCell; ++x)
                    all = r[x] < dark;
            }
            solid[size_t(cy) * size_t(cw) + size_t(cx)] = all ? 1 : 0;
            any = any || all;
        }
    if (!any)
        return;
    for (int cy = 0; cy < ch; ++cy)
        for (int cx = 0; cx < cw; ++cx) {
            if (!solid[size_t(cy) * size_t(cw) + size_t(cx)])
                continue;
            const int x0 = std::max(0, (cx - 1) * kSolidCell);
            const int x1 = std::min(ink.w, (cx + 2) * kSolidCell);
            for (int y = std::max(0, (cy - 1) * kSolidCell);
                 y < std::min(ink.h, (cy + 2) * kSolidCell); ++y)
                std::fill(ink.row(y) + x0, ink.row(y) + x1, uint8_t(0));
        }
}

struct Span {
    int x0 = 0;
    int x1 = 0;  // exclusive
};

// Splits the page at blank gutters running down the page with ink on both sides (the two
// pages of a spread, columns).
std::vector<Span> splitAtGutters(const Plane& b) {
    std::vector<int> profile(size_t(b.w), 0);
    for (int y = 0; y < b.h; ++y) {
        const uint8_t* r = b.row(y);
        for (int x = 0; x < b.w; ++x)
            profile[size_t(x)] += r[x];
    }
    const long total = std::accumulate(profile.begin(), profile.end(), 0L);
    if (total == 0)
        return {{0, b.w}};
    // A gutter may hold a few specks of dirt.
    const int blank = std::max(1, b.h / 400);
    const int minGap = std::max(12, b.w / 30);
    std::vector<Span> parts;
    int partStart = 0;
    long inkBefore = 0;
    int x = 0;
    while (x < b.w) {
        if (profile[size_t(x)] > blank) {
            inkBefore += profile[size_t(x)];
            ++x;
            continue;
        }
        int end = x;
        long gapInk = 0;
        while (end < b.w && profile[size_t(end)] <= blank)
            gapInk += profile[size_t(end++)];
        long inkAfter = 0;
        for (int k = end; k < b.w; ++k)
            inkAfter += profile[size_t(k)];
        if (end - x >= minGap && inkBefore >= total / 8 && inkAfter >= total / 8 && end < b.w) {
            parts.push_back({partStart, x + (end - x) / 2});
            partStart = x + (end - x) / 2;
            inkBefore = 0;
        } else {
            inkBefore += gapInk;
        }
        x = end;
    }
    parts.push_back({partStart, b.w});
    return parts;
}

std::vector<Span> stripsOf(const Span& part, int stripWidth) {
    const int width = part.x1 - part.x0;
    const int n = std::max(1, int(std::lround(double(width) / stripWidth)));
    std::vector<Span> strips;
    for (int i = 0; i < n; ++i)
        strips.push_back({part.x0 + width * i / n, part.x0 + width * (i + 1) / n});
    return strips;
}

std::vector<int> rowProfile(const Plane& b, const Span& strip) {
    std::vector<int> p(size_t(b.h), 0);
    for (int y = 0; y < b.h; ++y) {
        const uint8_t* r = b.row(y);
        int n = 0;
        for (int x = strip.x0; x < strip.x1; ++x)
            n += r[x];
        p[size_t(y)] = n;
    }
    return p;
}

std::vector<double> smoothed(const std::vector<int>& p, int radius) {
    std::vector<double> a(p.begin(), p.end()), b(p.size());
    for (int pass = 0; pass < 2; ++pass) {
        double sum = 0;
        const int n = int(a.size());
        // Running box sum with shrinking windows at the ends.
        std::vector<double> prefix(size_t(n) + 1, 0.0);
        for (int i = 0; i < n; ++i)
            prefix[size_t(i) + 1] = prefix[size_t(i)] + a[size_t(i)];
        for (int i = 0; i < n; ++i) {
            const int lo = std::max(0, i - radius), hi = std::min(n, i + radius + 1);
            sum = prefix[size_t(hi)] - prefix[size_t(lo)];
            b[size_t(i)] = sum / (2 * radius + 1);
        }
        std::swap(a, b);
    }
    return a;
}

// The lowest point of `s` between rows a and b (both included), and where it is.
std::pair<double, int> lowestBetween(const std::vector<double>& s, int a, int b) {
    const int n = int(s.size());
    double v = 1e30;
    int at = a;
    for (int y = std::max(0, a); y <= std::min(n - 1, b); ++y)
        if (s[size_t(y)] < v) {
            v = s[size_t(y)];
            at = y;
        }
    return {v, at};
}

// The rows where a smoothed projection peaks once per text line: its local maxima of at
// least `minPeak`, only the strongest within `near` rows, and only those that stand clearly
// above the valleys beside them (the weakest that does not is dropped, until all do).
std::vector<int> peaksOf(const std::vector<double>& s, int near, double minPeak) {
    const int n = int(s.size());
    std::vector<int> peaks;
    for (int y = 1; y + 1 < n; ++y)
        if (s[size_t(y)] > s[size_t(y - 1)] && s[size_t(y)] >= s[size_t(y + 1)] &&
            s[size_t(y)] >= minPeak)
            peaks.push_back(y);
    std::sort(peaks.begin(), peaks.end(),
              [&](int a, int b) { return s[size_t(a)] > s[size_t(b)]; });
    std::vector<int> kept;
    for (int y : peaks)
        if (std::none_of(kept.begin(), kept.end(), [&](int k) { return std::abs(k - y) < near; }))
            kept.push_back(y);
    std::sort(kept.begin(), kept.end());
    for (;;) {
        int weakest = -1;
        for (int i = 0; i < int(kept.size()); ++i) {
            const int y = kept[size_t(i)];
            const double v = s[size_t(y)];
            const double above = lowestBetween(s, i > 0 ? kept[size_t(i - 1)] : 0, y).first;
            const double below =
                lowestBetween(s, y, i + 1 < int(kept.size()) ? kept[size_t(i + 1)] : n - 1).first;
            if (v - std::max(above, below) < 0.3 * v &&
                (weakest < 0 || v < s[size_t(kept[size_t(weakest)])]))
                weakest = i;
        }
        if (weakest < 0)
            break;
        kept.erase(kept.begin() + weakest);
    }
    return kept;
}

double minPeakOf(const Span& strip) {
    return std::max(1.2, 0.02 * (strip.x1 - strip.x0));
}

// A connected piece of ink (8-connected): its box and its pixel count.
struct Blob {
    int x0 = 0, y0 = 0, x1 = 0, y1 = 0;  // x1, y1 exclusive
    int area = 0;
    int Width() const { return x1 - x0; }
    int Height() const { return y1 - y0; }
};

// The pieces of ink of a binarised plane, found run by run with a union-find over the runs.
std::vector<Blob> blobsOf(const Plane& b) {
    struct Run {
        int x0, x1, y;
    };
    std::vector<Run> runs;
    std::vector<int> parent;
    auto root = [&parent](int i) {
        while (parent[size_t(i)] != i) {
            parent[size_t(i)] = parent[size_t(parent[size_t(i)])];
            i = parent[size_t(i)];
        }
        return i;
    };
    size_t previous = 0;  // the first run of the row above
    for (int y = 0; y < b.h; ++y) {
        const size_t rowStart = runs.size();
        const uint8_t* r = b.row(y);
        for (int x = 0; x < b.w;) {
            if (!r[x]) {
                ++x;
                continue;
            }
            const int x0 = x;
            while (x < b.w && r[x])
                ++x;
            const int id = int(runs.size());
            runs.push_back({x0, x, y});
            parent.push_back(id);
            // Runs of the row above that touch this one, diagonals included.
            for (size_t k = previous; k < rowStart; ++k) {
                if (runs[k].x1 < x0)
                    continue;
                if (runs[k].x0 > x)
                    break;
                const int a = root(id), c = root(int(k));
                if (a != c)
                    parent[size_t(std::max(a, c))] = std::min(a, c);
            }
        }
        previous = rowStart;
    }
    std::vector<int> index(runs.size(), -1);
    std::vector<Blob> blobs;
    for (size_t i = 0; i < runs.size(); ++i) {
        const int r = root(int(i));
        if (index[size_t(r)] < 0) {
            index[size_t(r)] = int(blobs.size());
            blobs.push_back({runs[i].x0, runs[i].y, runs[i].x1, runs[i].y + 1, 0});
        }
        Blob& blob = blobs[size_t(index[size_t(r)])];
        blob.x0 = std::min(blob.x0, runs[i].x0);
        blob.x1 = std::max(blob.x1, runs[i].x1);
        blob.y1 = std::max(blob.y1, runs[i].y + 1);
        blob.area += runs[i].x1 - runs[i].x0;
    }
    return blobs;
}

// The height of the letters' body (the x-height of print, the small letters of a hand): most
// pieces of ink on a page of text are letters or words without ascenders or descenders, so
// the lower third of their heights. Specks and pieces far larger than letters don't count.
double bodyHeight(const std::vector<Blob>& blobs, const Plane& b) {
    std::vector<double> heights;
    for (const Blob& blob : blobs)
        if (blob.area >= 4 && blob.Height() >= 2 && blob.Height() <= b.h / 8 &&
            blob.Width() <= b.w / 4)
            heights.push_back(blob.Height());
    if (heights.size() < 10)
        return 0;
    const auto third = heights.begin() + long(heights.size() / 3);
    std::nth_element(heights.begin(), third, heights.end());
    return *third;
}

// The usual line pitch: the commonest distance between neighbouring lines in the strips,
// the lines found at the scale of the letters' body. Paragraph gaps, headings and lines
// missing from a strip make longer distances, but fewer of them.
int estimatePitch(const std::vector<std::vector<int>>& profiles, const std::vector<Span>& strips,
                  double body) {
    if (body <= 0)
        return 0;
    const int lo = std::max(4, int(1.5 * body)), hi = int(12 * body) + 1;
    std::vector<double> histogram(size_t(hi) + 1, 0.0);
    int count = 0;
    for (size_t i = 0; i < profiles.size(); ++i) {
        const std::vector<double> s = smoothed(profiles[i], std::max(1, int(body / 3)));
        const std::vector<int> peaks =
            peaksOf(s, std::max(2, int(std::lround(1.2 * body))), minPeakOf(strips[i]));
        for (size_t k = 1; k < peaks.size(); ++k) {
            const int d = peaks[k] - peaks[k - 1];
            if (d >= lo && d <= hi) {
                histogram[size_t(d)] += 1;
                ++count;
            }
        }
    }
    if (count < 5)
        return 0;
    // Spacing jitters: a window of a few per cent around each distance.
    std::vector<double> windowed(histogram.size(), 0.0);
    for (int d = lo; d <= hi; ++d) {
        const int w = std::max(1, d / 20);
        for (int k = std::max(lo, d - w); k <= std::min(hi, d + w); ++k)
            windowed[size_t(d)] += histogram[size_t(k)];
    }
    const double most = *std::max_element(windowed.begin(), windowed.end());
    // The shortest distance that is common: where paragraphs are short, the step from one
    // paragraph to the next can be commoner than the line pitch itself.
    int best = 0;
    for (int d = lo; d <= hi && best == 0; ++d)
        if (windowed[size_t(d)] >= 0.3 * most) {
            best = d;
            while (best < hi && windowed[size_t(best + 1)] > windowed[size_t(best)])
                ++best;
        }
    return best;
}

struct Fragment {
    double x = 0;  // the strip's centre
    int strip = 0;
    double top = 0, middle = 0, baseline = 0, bottom = 0;
    double core = 0;  // rows of the letters' body (at least half the peak)
    bool isolated = false;
};

// A line found, with what tells text from the edges and strokes of a drawing.
struct Candidate {
    TTextLine line;
    double core = 0;  // the letters' body height
    int parts = 0;
    bool isolated = false;
};

// The text lines of one strip: the peaks of its smoothed projection that stand clearly above
// the valleys beside them.
std::vector<Fragment> fragmentsOf(const std::vector<int>& raw, const Span& strip, int index,
                                  int pitch) {
    const int n = int(raw.size());
    const std::vector<double> s = smoothed(raw, std::max(1, pitch / 8));
    const double minPeak = minPeakOf(strip);
    const std::vector<int> kept = peaksOf(s, std::max(2, int(0.45 * pitch)), minPeak);
    auto valley = [&](int a, int b) { return lowestBetween(s, a, b); };
    std::vector<Fragment> out;
    for (int i = 0; i < int(kept.size()); ++i) {
        const int y = kept[size_t(i)];
        const double v = s[size_t(y)];
        const auto [above, aboveAt] = valley(i > 0 ? kept[size_t(i - 1)] : 0, y);
        const auto [below, belowAt] =
            valley(y, i + 1 < int(kept.size()) ? kept[size_t(i + 1)] : n - 1);
        int top = y, bottom = y;
        while (top > aboveAt && s[size_t(top - 1)] >= 0.12 * v)
            --top;
        while (bottom < belowAt && s[size_t(bottom + 1)] >= 0.12 * v)
            ++bottom;
        double weight = 0, centroid = 0;
        int core = 0;
        for (int k = top; k <= bottom; ++k)
            if (s[size_t(k)] >= 0.5 * v) {
                weight += s[size_t(k)];
                centroid += k * s[size_t(k)];
                ++core;
            }
        Fragment f;
        f.core = core;
        f.x = (strip.x0 + strip.x1) / 2.0;
        f.strip = index;
        f.top = top;
        f.bottom = bottom + 1;
        f.middle = weight > 0 ? centroid / weight + 0.5 : y + 0.5;
        // The baseline: the sharpest fall of ink below the middle.
        int baseline = int(f.middle);
        double steepest = -1;
        for (int k = int(f.middle); k + 2 < n && k <= bottom; ++k) {
            const double fall = raw[size_t(k)] + (k > 0 ? raw[size_t(k - 1)] : 0) -
                                raw[size_t(k + 1)] - raw[size_t(k + 2)];
            if (fall > steepest) {
                steepest = fall;
                baseline = k + 1;
            }
        }
        f.baseline = baseline;
        f.isolated = above <= 0.15 * v && below <= 0.15 * v;
        out.push_back(f);
    }
    return out;
}

struct Chain {
    std::vector<Fragment> parts;
    double sx = 0, sy = 0, sxx = 0, sxy = 0;

    void add(const Fragment& f) {
        parts.push_back(f);
        sx += f.x;
        sy += f.middle;
        sxx += f.x * f.x;
        sxy += f.x * f.middle;
    }
    double slope() const {
        const double n = double(parts.size());
        const double d = n * sxx - sx * sx;
        if (parts.size() < 2 || d <= 1e-9)
            return 0;
        return std::clamp((n * sxy - sx * sy) / d, -kMaxSlope, kMaxSlope);
    }
    double predict(double x) const {
        const Fragment& last = parts.back();
        return last.middle + slope() * (x - last.x);
    }
};

// Chains the strips' fragments of one part into lines, left to right.
std::vector<Chain> chainFragments(const std::vector<std::vector<Fragment>>& strips, int pitch) {
    std::vector<Chain> chains;
    const double tolerance = std::max(3.0, 0.35 * pitch);
    for (int s = 0; s < int(strips.size()); ++s) {
        struct Candidate {
            double distance;
            int chain;
            int fragment;
        };
        std::vector<Candidate> candidates;
        for (int c = 0; c < int(chains.size()); ++c) {
            const Chain& chain = chains[size_t(c)];
            if (chain.parts.back().strip < s - 2)
                continue;
            for (int f = 0; f < int(strips[size_t(s)].size()); ++f) {
                const Fragment& fragment = strips[size_t(s)][size_t(f)];
                const double d = std::abs(fragment.middle - chain.predict(fragment.x));
                if (d <= tolerance)
                    candidates.push_back({d, c, f});
            }
        }
        std::sort(candidates.begin(), candidates.end(),
                  [](const Candidate& a, const Candidate& b) { return a.distance < b.distance; });
        std::vector<bool> chainTaken(chains.size(), false);
        std::vector<bool> fragmentTaken(strips[size_t(s)].size(), false);
        for (const Candidate& c : candidates) {
            if (chainTaken[size_t(c.chain)] || fragmentTaken[size_t(c.fragment)])
                continue;
            chainTaken[size_t(c.chain)] = true;
            fragmentTaken[size_t(c.fragment)] = true;
            chains[size_t(c.chain)].add(strips[size_t(s)][size_t(c.fragment)]);
        }
        for (int f = 0; f < int(strips[size_t(s)].size()); ++f)
            if (!fragmentTaken[size_t(f)]) {
                chains.emplace_back();
                chains.back().add(strips[size_t(s)][size_t(f)]);
            }
    }
    return chains;
}

double median(std::vector<double> v) {
    if (v.empty())
        return 0;
    std::nth_element(v.begin(), v.begin() + long(v.size() / 2), v.end());
    return v[v.size() / 2];
}

// The ink's horizontal extent within rows [y0, y1) and columns [x0, x1).
Span inkExtent(const Plane& b, int x0, int x1, int y0, int y1) {
    y0 = std::clamp(y0, 0, b.h);
    y1 = std::clamp(y1, 0, b.h);
    Span found{x1, x0};
    for (int y = y0; y < y1; ++y) {
        const uint8_t* r = b.row(y);
        for (int x = x0; x < x1; ++x)
            if (r[x]) {
                found.x0 = std::min(found.x0, x);
                break;
            }
        for (int x = x1 - 1; x >= x0; --x)
            if (r[x]) {
                found.x1 = std::max(found.x1, x + 1);
                break;
            }
    }
    if (found.x0 >= found.x1)
        return {x0, x1};
    return found;
}

Candidate lineOf(const Chain& chain, const std::vector<Span>& strips, const Plane& b) {
    Candidate candidate;
    TTextLine& line = candidate.line;
    const double slope = chain.slope();
    const double n = double(chain.parts.size());
    // Least squares through the fragments' middles.
    const double meanX = chain.sx / n, meanY = chain.sy / n;
    std::vector<double> tops, baselines, bottoms;
    for (const Fragment& f : chain.parts) {
        const double at = meanY + slope * (f.x - meanX);
        tops.push_back(f.top - f.middle + at);
        baselines.push_back(f.baseline - f.middle + at);
        bottoms.push_back(f.bottom - f.middle + at);
    }
    const Fragment& first = chain.parts.front();
    const Fragment& last = chain.parts.back();
    auto rowsAt = [&](const Fragment& f) {
        const double shift = slope * (f.x - meanX);
        return std::make_pair(int(std::floor(median(tops) + shift)),
                              int(std::ceil(median(bottoms) + shift)));
    };
    const auto [firstTop, firstBottom] = rowsAt(first);
    const auto [lastTop, lastBottom] = rowsAt(last);
    const Span& s0 = strips[size_t(first.strip)];
    const Span& s1 = strips[size_t(last.strip)];
    line.left = inkExtent(b, s0.x0, s0.x1, firstTop, firstBottom).x0;
    line.right = inkExtent(b, s1.x0, s1.x1, lastTop, lastBottom).x1;
    line.slope = slope;
    const double shift = slope * ((line.left + line.right) / 2.0 - meanX);
    line.middle = meanY + shift;
    line.top = median(tops) + shift;
    line.baseline = median(baselines) + shift;
    line.bottom = median(bottoms) + shift;
    std::vector<double> cores;
    for (const Fragment& f : chain.parts)
        cores.push_back(f.core);
    candidate.core = median(cores);
    candidate.parts = int(chain.parts.size());
    candidate.isolated = std::all_of(chain.parts.begin(), chain.parts.end(),
                                     [](const Fragment& f) { return f.isolated; });
    return candidate;
}

Candidate toPage(Candidate c, int f) {
    c.core *= f;
    TTextLine& line = c.line;
    line.left = line.left * f;
    line.right = line.right * f + f - 1;
    line.top = line.top * f;
    line.middle = line.middle * f;
    line.baseline = line.baseline * f;
    line.bottom = line.bottom * f;
    return c;
}

// Within a column the text lines are alike: letters of one size, the page's one tilt, ink
// as dense. Lines unlike them are a drawing's strokes and edges, or flourishes between lines;
// a heading (wide, alone in blank paper) may be larger. A short piece's slope says little
// (a few letters, some with descenders): it takes the column's.
std::vector<Candidate> textLinesOf(std::vector<Candidate> candidates) {
    std::sort(candidates.begin(), candidates.end(),
              [](const Candidate& a, const Candidate& b) { return a.line.left < b.line.left; });
    std::vector<Candidate> kept;
    size_t begin = 0;
    while (begin < candidates.size()) {
        size_t end = begin + 1;
        int right = candidates[begin].line.right;
        while (end < candidates.size() && candidates[end].line.left <= right)
            right = std::max(right, candidates[end++].line.right);
        std::vector<double> cores, slopes;
        for (int pass = 0; pass < 2 && cores.empty(); ++pass)
            for (size_t i = begin; i < end; ++i)
                if (pass == 1 || candidates[i].parts >= 3) {
                    cores.push_back(candidates[i].core);
                    slopes.push_back(candidates[i].line.slope);
                }
        const double core = median(cores), slope = median(slopes);
        for (size_t i = begin; i < end; ++i) {
            Candidate c = candidates[i];
            const bool heading = c.isolated && c.line.right - c.line.left >= 3 * c.line.Height();
            if (!heading && (c.core < 0.5 * core || c.core > 2.0 * core))
                continue;
            // A page is tilted a few degrees at most; a long steeper "line" is a stroke of a
            // drawing.
            if (std::abs(c.line.slope - slope) > 0.03 || std::abs(c.line.slope) > 0.08) {
                if (c.line.right - c.line.left >= kSlopeLength * c.line.Height())
                    continue;
                c.line.slope = slope;
            }
            kept.push_back(c);
        }
        begin = end;
    }
    return kept;
}

// Two pieces of one line (split by a wide gap, a table's columns) become one.
bool sameRow(const TTextLine& a, const TTextLine& b) {
    const double x = (std::max(a.left, b.left) + std::min(a.right, b.right)) / 2.0;
    const double limit = 0.5 * std::min(a.Height(), b.Height());
    return std::abs(a.MiddleAt(x) - b.MiddleAt(x)) < limit;
}

Candidate joined(const Candidate& ca, const Candidate& cb) {
    const TTextLine& a = ca.line;
    const TTextLine& b = cb.line;
    const double wa = std::max(1, a.right - a.left), wb = std::max(1, b.right - b.left);
    Candidate out = ca;
    TTextLine& j = out.line;
    j.left = std::min(a.left, b.left);
    j.right = std::max(a.right, b.right);
    j.slope = (a.slope * wa + b.slope * wb) / (wa + wb);
    const double x = j.CentreX();
    auto at = [&](double va, double vb) {
        return ((va + a.slope * (x - a.CentreX())) * wa + (vb + b.slope * (x - b.CentreX())) * wb) /
               (wa + wb);
    };
    j.top = std::min(a.top + a.slope * (x - a.CentreX()), b.top + b.slope * (x - b.CentreX()));
    j.bottom =
        std::max(a.bottom + a.slope * (x - a.CentreX()), b.bottom + b.slope * (x - b.CentreX()));
    j.middle = at(a.middle, b.middle);
    j.baseline = at(a.baseline, b.baseline);
    out.parts = ca.parts + cb.parts;
    out.isolated = ca.isolated && cb.isolated;
    out.core = (ca.core * wa + cb.core * wb) / (wa + wb);
    return out;
}

bool overlapsHorizontally(const TTextLine& a, const TTextLine& b) {
    return a.left <= b.right && b.left <= a.right;
}

// The pieces of ink on a line: the blobs within its extent whose height holds its middle.
std::vector<int> blobsOn(const TTextLine& line, const std::vector<Blob>& blobs, int from, int to) {
    std::vector<int> on;
    for (int i = 0; i < int(blobs.size()); ++i) {
        const Blob& b = blobs[size_t(i)];
        if (b.x1 <= from || b.x0 >= to)
            continue;
        const double m = line.MiddleAt((b.x0 + b.x1) / 2.0);
        if (b.y0 <= m && m < b.y1)
            on.push_back(i);
    }
    return on;
}

// Two neighbouring lines are one when most pieces of ink on the one reach the other's middle
// too: the letters of a large heading, a digit whose top and foot both peak.
bool sameLetters(const TTextLine& a, const TTextLine& b, const std::vector<Blob>& blobs) {
    const int from = std::max(a.left, b.left), to = std::min(a.right, b.right) + 1;
    if (to <= from)
        return false;
    const std::vector<int> onA = blobsOn(a, blobs, from, to), onB = blobsOn(b, blobs, from, to);
    if (onA.empty() || onB.empty())
        return false;
    size_t both = 0;
    for (int i : onA)
        both += std::binary_search(onB.begin(), onB.end(), i) ? 1 : 0;
    return double(both) >= 0.7 * double(std::min(onA.size(), onB.size()));
}

// The lines of one column top to bottom, the pieces of one row joined, and what is no line of
// its own dropped: a short piece close above or below a longer line it lies on (the
// descenders or a subscript of that line, a flourish), or a narrow mark closer to its
// neighbours than lines stand (a blot, a mark in the margin, a piece of a drawing). A short
// or narrow line spaced like a line stays: a page number, a closing brace, a short line of a
// listing.
// A narrow, low mark whose ink reaches well into the ink of a larger line across it is a
// piece of that line: the dot of an i or an accent over a heading, which peaks on its own.
bool partOfNeighbour(const std::vector<Candidate>& lines, size_t k) {
    const TTextLine& l = lines[k].line;
    if (l.right - l.left >= 2 * l.Height())
        return false;
    const double x = l.CentreX();
    return std::any_of(lines.begin(), lines.end(), [&](const Candidate& c) {
        const TTextLine& m = c.line;
        if (&c == &lines[k] || m.left > l.left || m.right < l.right ||
            l.Height() >= 0.6 * m.Height())
            return false;
        const double overlap = std::min(l.bottom, m.BottomAt(x)) - std::max(l.top, m.TopAt(x));
        return overlap > 0.3 * l.Height();
    });
}

std::vector<Candidate> columnLines(std::vector<Candidate> own, double x, double pitch,
                                   const std::vector<Blob>& blobs) {
    auto byMiddle = [x](const Candidate& a, const Candidate& b) {
        return a.line.MiddleAt(x) < b.line.MiddleAt(x);
    };
    std::sort(own.begin(), own.end(), byMiddle);
    std::vector<Candidate> merged;
    for (const Candidate& c : own) {
        bool done = false;
        for (Candidate& m : merged)
            if (sameRow(m.line, c.line)) {
                m = joined(m, c);
                done = true;
                break;
            }
        if (!done)
            merged.push_back(c);
    }
    std::sort(merged.begin(), merged.end(), byMiddle);
    for (size_t k = 0; k + 1 < merged.size();) {
        // The next line overlapping this one horizontally.
        size_t n = k + 1;
        while (n < merged.size() && !overlapsHorizontally(merged[k].line, merged[n].line))
            ++n;
        if (n < merged.size() && sameLetters(merged[k].line, merged[n].line, blobs)) {
            merged[k] = joined(merged[k], merged[n]);
            merged.erase(merged.begin() + long(n));
        } else {
            ++k;
        }
    }
    std::sort(merged.begin(), merged.end(), byMiddle);
    std::vector<Candidate> rows;
    for (size_t k = 0; k < merged.size(); ++k) {
        const Candidate& c = merged[k];
        const TTextLine& l = c.line;
        bool piece = false;
        if (c.parts < kLongChain && !c.isolated)
            for (size_t m = 0; m < merged.size() && !piece; ++m)
                piece = m != k && merged[m].parts > c.parts &&
                        overlapsHorizontally(merged[m].line, l) &&
                        std::abs(merged[m].line.MiddleAt(l.CentreX()) - l.middle) < 0.6 * pitch;
        if (piece || partOfNeighbour(merged, k))
            continue;
        double nearestGap = 1e30;
        if (k > 0)
            nearestGap = l.MiddleAt(x) - merged[k - 1].line.MiddleAt(x);
        if (k + 1 < merged.size())
            nearestGap = std::min(nearestGap, merged[k + 1].line.MiddleAt(x) - l.MiddleAt(x));
        if (l.right - l.left < 2 * l.Height() && nearestGap < 0.75 * pitch)
            continue;
        rows.push_back(c);
    }
    // A column of narrow marks only is no text either (a stain's edge, the edges of a
    // picture, a smudge): text has at least one line of a few words.
    if (std::all_of(rows.begin(), rows.end(), [](const Candidate& c) {
            return c.line.right - c.line.left < 3 * c.line.Height();
        }))
        rows.clear();
    return rows;
}

// The rows of ink within a column's extent that lie on none of its lines, from the ink as it
// was before rules, frames and pictures were dropped (they are no text, but not blank
// either). Runs of rows thinner than half a line (the tails of descenders beyond a line's
// ink edge, a thin rule, paper grain) don't count.
std::vector<std::pair<double, double>> unreadInkOf(const std::vector<Candidate>& rows, int left,
                                                   int right, const Plane& raw, int f) {
    std::vector<double> heights;
    for (const Candidate& c : rows)
        heights.push_back(c.line.Height());
    const double thin = 0.5 * median(heights);
    const double x = (left + right) / 2.0;
    const int x0 = std::max(0, left / f), x1 = std::min(raw.w, right / f + 1);
    std::vector<std::pair<double, double>> ink;
    int start = -1;
    auto close = [&](int end) {
        if (start >= 0 && (end - start) * f >= thin)
            ink.push_back({double(start * f), double(end * f)});
        start = -1;
    };
    for (int y = 0; y < raw.h; ++y) {
        const double py = (y + 0.5) * f;
        const bool onLine = std::any_of(rows.begin(), rows.end(), [&](const Candidate& c) {
            const TTextLine& l = c.line;
            const double tilt = std::abs(l.slope) * (l.right - l.left) / 2;
            return py >= l.TopAt(x) - tilt && py <= l.BottomAt(x) + tilt;
        });
        int count = 0;
        if (!onLine) {
            const uint8_t* r = raw.row(y);
            for (int k = x0; k < x1 && count < 2; ++k)
                count += r[k] ? 1 : 0;
        }
        if (count >= 2) {
            if (start < 0)
                start = y;
        } else {
            close(y);
        }
    }
    close(raw.h);
    return ink;
}

// Groups the lines into columns (lines whose extents overlap) and orders each column.
void buildColumns(TLineMap& map, std::vector<Candidate> candidates, double pitch,
                  const std::vector<Blob>& blobs, const Plane& raw, int f) {
    std::sort(candidates.begin(), candidates.end(),
              [](const Candidate& a, const Candidate& b) { return a.line.left < b.line.left; });
    std::vector<std::vector<Candidate>> groups;
    int right = 0;
    for (const Candidate& c : candidates) {
        if (groups.empty() || c.line.left > right) {
            groups.emplace_back();
            right = c.line.right;
        }
        right = std::max(right, c.line.right);
        groups.back().push_back(c);
    }
    map.lines.clear();
    map.columns.clear();
    for (std::vector<Candidate>& group : groups) {
        TLineColumn column;
        column.left = group.front().line.left;
        column.right = column.left;
        for (const Candidate& c : group)
            column.right = std::max(column.right, c.line.right);
        const double x = (column.left + column.right) / 2.0;
        const std::vector<Candidate> rows = columnLines(std::move(group), x, pitch, blobs);
        if (rows.empty())
            continue;
        std::vector<double> gaps;
        for (size_t k = 0; k < rows.size(); ++k) {
            TTextLine line = rows[k].line;
            line.column = int(map.columns.size());
            column.lines.push_back(int(map.lines.size()));
            map.lines.push_back(line);
            if (k > 0)
                gaps.push_back(rows[k].line.MiddleAt(x) - rows[k - 1].line.MiddleAt(x));
        }
        column.pitch = gaps.empty() ? 1.5 * rows.front().line.Height() : median(gaps);
        column.unreadInk = unreadInkOf(rows, column.left, column.right, raw, f);
        map.columns.push_back(std::move(column));
    }
}

}  // namespace

TLineMap FindTextLines(const QImage& source, TLineMethod method) {
    TLineMap map;
    map.pageSize = source.size();
    map.imageKey = source.cacheKey();
    if (source.isNull() || source.width() < 8 || source.height() < 8)
        return map;
    QImage converted;
    const QImage* page = &source;
    if (source.format() != QImage::Format_Grayscale8 && source.format() != QImage::Format_RGB32 &&
        source.format() != QImage::Format_ARGB32) {
        converted = source.convertToFormat(QImage::Format_RGB32);
        page = &converted;
    }
    const int f =
        std::max(1, int(std::sqrt(double(source.width()) * source.height() / kWorkingPixels)));
    const Plane grey = reduce(*page, f);
    const Plane darkness = contrast(grey);
    Plane ink = binarise(darkness, inkThreshold(darkness));
    const Plane raw = ink;
    dropLongRuns(ink, std::max(30, std::min(ink.w, ink.h) / 16));
    dropPictures(ink, grey);

    const std::vector<Span> parts = splitAtGutters(ink);
    const int stripWidth = std::clamp(ink.w / 24, 40, 96);
    std::vector<std::vector<Span>> partStrips;
    std::vector<std::vector<std::vector<int>>> partProfiles;
    std::vector<std::vector<int>> all;
    for (const Span& part : parts) {
        partStrips.push_back(method == TLineMethod::StripProfile ? stripsOf(part, stripWidth)
                                                                 : std::vector<Span>{part});
        partProfiles.emplace_back();
        for (const Span& strip : partStrips.back()) {
            partProfiles.back().push_back(rowProfile(ink, strip));
            all.push_back(partProfiles.back().back());
        }
    }
    std::vector<Span> allStrips;
    for (const std::vector<Span>& strips : partStrips)
        allStrips.insert(allStrips.end(), strips.begin(), strips.end());
    const std::vector<Blob> blobs = blobsOf(ink);
    const double body = bodyHeight(blobs, ink);
    int pitch = estimatePitch(all, allStrips, body);
    if (pitch <= 0)
        pitch = body > 0 ? int(std::lround(3 * body)) : std::max(8, ink.h / 60);

    std::vector<Candidate> candidates;
    for (size_t p = 0; p < parts.size(); ++p) {
        const std::vector<Span>& strips = partStrips[p];
        std::vector<std::vector<Fragment>> fragments;
        for (size_t s = 0; s < strips.size(); ++s)
            fragments.push_back(fragmentsOf(partProfiles[p][s], strips[s], int(s), pitch));
        if (method == TLineMethod::ColumnProfile) {
            for (const Fragment& fragment : fragments.front()) {
                Chain chain;
                chain.add(fragment);
                candidates.push_back(toPage(lineOf(chain, strips, ink), f));
            }
            continue;
        }
        for (const Chain& chain : chainFragments(fragments, pitch)) {
            const Candidate c = lineOf(chain, strips, ink);
            candidates.push_back(toPage(c, f));
        }
    }
    // The pieces of ink in page pixels, as the lines are.
    std::vector<Blob> pageBlobs = blobs;
    for (Blob& b : pageBlobs) {
        b.x0 *= f;
        b.y0 *= f;
        b.x1 *= f;
        b.y1 *= f;
    }
    buildColumns(map, textLinesOf(std::move(candidates)), pitch * f, pageBlobs, raw, f);
    return map;
}
