// Generated pages with known lines; see the header.
#include "TextPageGenerator.h"

#include <QFont>
#include <QFontMetricsF>
#include <QLinearGradient>
#include <QPainter>
#include <QPainterPath>
#include <QRadialGradient>
#include <QRandomGenerator>
#include <QTransform>
#include <cmath>

namespace {

// Draws pages of text and reports where each line lies, so that a line finder can be measured
// against known positions. GenerateTextPage paints in layers: paper, stains, binding shadow, the
// other side's text, then text or illustration under a tilt, and last the noise. drawText returns
// its lines untilted, and transformed takes them through the same tilt as the ink. One generator
// seeded from the spec feeds all but the other side's text, so an added or dropped random draw
// changes everything that comes after it.
const char* const kWords[] = {
    "the",      "of",       "and",       "to",         "in",       "that",      "was",    "his",
    "with",     "for",      "which",     "by",         "this",     "from",      "year",   "church",
    "parish",   "baptised", "married",   "buried",     "daughter", "son",       "widow",  "farmer",
    "witness",  "present",  "aforesaid", "register",   "county",   "mother",    "father", "born",
    "lawful",   "house",    "land",      "meadow",     "anno",     "domini",    "quod",   "fuit",
    "et",       "in",       "die",       "mensis",     "Januarii", "Martii",    "eodem",  "Petrus",
    "Maria",    "Johannes", "Anna",      "hundred",    "pounds",   "shillings", "pence",  "paid",
    "received", "account",  "estate",    "witnesseth", "between",  "said",      "heirs",  "assigns",
};

// generateDouble stays below 1, so lo can come up and hi is the open end.
double uniform(QRandomGenerator& rng, double lo, double hi) {
    return lo + (hi - lo) * rng.generateDouble();
}

QString word(QRandomGenerator& rng) {
    // bounded excludes its argument, so the index stays inside the table however many words are
    // added.
    return QString::fromLatin1(kWords[rng.bounded(int(sizeof kWords / sizeof *kWords))]);
}

// A handwriting-like word: loops on the body, some letters with a stroke above or below,
// joined like a cursive hand. Returns the ink's box.
QRectF scribbleWord(QPainter& p, QRandomGenerator& rng, double x, double baseline, double height) {
    const double body = height * 0.34;  // x-height: the body of the letters
    // Two to eight letters.
    const int letters = 2 + rng.bounded(7);
    QPainterPath path;
    path.moveTo(x, baseline - body * 0.2);
    double cx = x;
    for (int i = 0; i < letters; ++i) {
        const double w = body * uniform(rng, 0.6, 1.0);
        // Of ten equally likely values, 0 and 1 give an ascender, 2 a descender and the other
        // seven a plain loop.
        const int kind = rng.bounded(10);
        if (kind < 2) {  // an ascender
            path.cubicTo(cx + w * 0.2, baseline - body * 2.6, cx + w * 0.7, baseline - body * 2.6,
                         cx + w * 0.5, baseline);
        } else if (kind < 3) {  // a descender
            // Two curves: the first goes down to the tail below the baseline, the second comes
            // back up to it, so that the next letter joins there.
            path.cubicTo(cx + w * 0.6, baseline - body, cx + w * 0.8, baseline + body * 1.4,
                         cx + w * 0.3, baseline + body * 1.2);
            path.cubicTo(cx, baseline + body, cx + w * 0.5, baseline, cx + w * 0.8, baseline);
        } else {
            path.cubicTo(cx + w * 0.1, baseline - body * 1.2, cx + w * 0.9, baseline - body * 1.2,
                         cx + w * 0.7, baseline - body * 0.1);
        }
        cx += w;
        path.lineTo(cx, baseline - body * uniform(rng, 0.1, 0.4));
    }
    p.drawPath(path);
    // The path's box follows the middle of the stroke, so half the pen width is added on each side
    // to take in the ink.
    const double pen = p.pen().widthF() / 2;
    return path.boundingRect().adjusted(-pen, -pen, pen, pen);
}

void drawIllustration(QPainter& p, QRandomGenerator& rng, const QRectF& r) {
    QLinearGradient sky(r.topLeft(), r.bottomLeft());
    sky.setColorAt(0, QColor(200, 200, 205));
    sky.setColorAt(1, QColor(150, 140, 120));
    p.fillRect(r, sky);
    // Each hill is filled over the ones before it. Its ridge has a point at the left edge and one
    // after each sixth of the width, and the shape closes along the bottom.
    for (int i = 0; i < 4; ++i) {
        QPainterPath hill;
        const double base = r.top() + r.height() * uniform(rng, 0.4, 0.8);
        hill.moveTo(r.left(), r.bottom());
        hill.lineTo(r.left(), base);
        for (int k = 1; k <= 6; ++k)
            hill.lineTo(r.left() + r.width() * k / 6,
                        base + uniform(rng, -0.15, 0.15) * r.height());
        hill.lineTo(r.right(), r.bottom());
        hill.closeSubpath();
        // 60 to 159, so the lowest channel, 20 less, stays at 40 or more.
        const int grey = 60 + rng.bounded(100);
        p.fillPath(hill, QColor(grey, grey - 10, grey - 20));
    }
    // A tree: a trunk and branches, and a dark sun.
    p.setPen(QPen(QColor(40, 30, 25), r.width() / 60, Qt::SolidLine, Qt::RoundCap));
    const QPointF foot(r.left() + r.width() * 0.3, r.bottom() - r.height() * 0.1);
    p.drawLine(foot, foot - QPointF(0, r.height() * 0.5));
    for (int k = 0; k < 5; ++k) {
        const QPointF from = foot - QPointF(0, r.height() * (0.25 + 0.05 * k));
        p.drawLine(from, from + QPointF(uniform(rng, -0.15, 0.15) * r.width(),
                                        -uniform(rng, 0.05, 0.2) * r.height()));
    }
    p.setPen(Qt::NoPen);
    p.setBrush(QColor(90, 80, 70));
    p.drawEllipse(QPointF(r.left() + r.width() * 0.75, r.top() + r.height() * 0.25),
                  r.width() * 0.07, r.width() * 0.07);
}

struct Block {
    QRectF area;  // the text block of one page
};

// Draws the text of one page into `area` and returns its lines (untransformed).
std::vector<TGroundTruthLine> drawText(QPainter& p, const TTextPageSpec& spec,
                                       QRandomGenerator& rng, const QRectF& area) {
    std::vector<TGroundTruthLine> lines;
    QFont font;
    // Without a font these shares of the text height stand in for the metrics. With one, the caps
    // below apply: at height 40 no more than 36 above the baseline and 16 below.
    double ascent = spec.textHeight * 0.72, descent = spec.textHeight * 0.28;
    if (!spec.fontFamily.isEmpty()) {
        font = QFont(spec.fontFamily);
        font.setPixelSize(spec.textHeight);
        p.setFont(font);
        const QFontMetricsF fm(font, p.device());
        // Some hands claim far more room than their letters take.
        ascent = std::min(fm.ascent(), spec.textHeight * 0.9);
        descent = std::min(fm.descent(), spec.textHeight * 0.4);
    }
    const double pitch = spec.textHeight * spec.lineSpacing;
    const double space = spec.textHeight * 0.35;
    double baseline = area.top() + ascent;
    // -1 means no illustration, or one already drawn.
    double illustrationAt = spec.illustration > 0 ? area.top() + area.height() * 0.4 : -1;
    int count = 0;
    p.setPen(QPen(spec.ink, std::max(1.5, spec.textHeight * 0.07), Qt::SolidLine, Qt::RoundCap,
                  Qt::RoundJoin));
    // A line is started only if its descent still fits in the area; maxLines 0 sets no limit.
    while (baseline + descent <= area.bottom() && (spec.maxLines == 0 || count < spec.maxLines)) {
        // The illustration takes the place of the first line whose top lies below 40 % of the
        // area. After it the loop starts over, because the lowered baseline may no longer fit.
        if (illustrationAt >= 0 && baseline - ascent > illustrationAt) {
            const double h = area.height() * spec.illustration;
            p.save();
            drawIllustration(p, rng, QRectF(area.left(), baseline - ascent, area.width(), h));
            p.restore();
            baseline += h + pitch * 0.6;
            illustrationAt = -1;
            continue;
        }
        // The last line of a paragraph is shorter.
        const bool paragraphEnds = rng.generateDouble() < spec.paragraphChance;
        const double length =
            area.width() * (paragraphEnds ? uniform(rng, 0.3, 0.8) : uniform(rng, 0.9, 1.0));
        // About one line in ten is indented by two spaces; its length is counted from the indented
        // start.
        double x = area.left() + (rng.generateDouble() < 0.1 ? space * 2 : 0);
        double top = 1e30, bottom = -1e30;
        const double start = x;
        while (true) {
            // Drawn anew for each word, so words of one line sit at slightly different heights,
            // and the line's box grows to hold them all.
            const double wobble = spec.baselineWobble * spec.textHeight * uniform(rng, -1, 1);
            const double y = baseline + wobble;
            // The known line is the box of its ink, as tight as the glyphs.
            QRectF ink;
            double width;
            if (spec.fontFamily.isEmpty()) {
                // The width of a scribble is known only once it is drawn, so the length is checked
                // after the word, at the end of the loop.
                ink = scribbleWord(p, rng, x, y, spec.textHeight);
                width = ink.right() - x;
            } else {
                const QString w = word(rng);
                width = QFontMetricsF(font, p.device()).horizontalAdvance(w);
                // A printed word that would run over is left out, but the first is always drawn.
                // So each line holds a word, and top and bottom never keep their start values.
                if (x + width > start + length && x > start)
                    break;
                p.drawText(QPointF(x, y), w);
                QPainterPath outline;
                outline.addText(QPointF(x, y), font, w);
                ink = outline.boundingRect();
            }
            top = std::min(top, ink.top());
            bottom = std::max(bottom, ink.bottom());
            x += width + space * uniform(rng, 0.8, 1.3);
            if (x > start + length)
                break;
        }
        // x already stands past the gap after the last word, and one average space is taken off
        // again. The gap varies from 0.8 to 1.3 spaces: at height 40 a space is 14, so the end
        // lies within about 4 pixels of the word's.
        lines.push_back({start, top, x - space, bottom, 0});
        ++count;
        const double jitter = spec.spacingJitter * pitch * uniform(rng, -1, 1);
        // After a paragraph a further half to whole pitch is left free.
        baseline += pitch + jitter + (paragraphEnds ? pitch * uniform(rng, 0.5, 1.0) : 0);
    }
    return lines;
}

// Paper texture: a grey-level noise of the given deviation (sum of three uniforms).
void addNoise(QImage& image, double sigma, QRandomGenerator& rng) {
    if (sigma <= 0)
        return;
    for (int y = 0; y < image.height(); ++y) {
        // Reading a row as QRgb needs a format of 32 bits a pixel, which GenerateTextPage's RGB32
        // image has.
        QRgb* row = reinterpret_cast<QRgb*>(image.scanLine(y));
        for (int x = 0; x < image.width(); ++x) {
            // The sum of three uniforms has mean 1.5 and deviation 0.5, so subtracting 1.5 and
            // doubling gives deviation 1, scaled by sigma. The noise never goes beyond three
            // sigma.
            const double n =
                (rng.generateDouble() + rng.generateDouble() + rng.generateDouble() - 1.5) * 2 *
                sigma;
            // One offset for all three channels keeps the noise grey. Without the clamps a channel
            // would wrap round, from near white to near black.
            const int d = int(std::lround(n));
            const QRgb c = row[x];
            row[x] = qRgb(std::clamp(qRed(c) + d, 0, 255), std::clamp(qGreen(c) + d, 0, 255),
                          std::clamp(qBlue(c) + d, 0, 255));
        }
    }
}

TGroundTruthLine transformed(const TGroundTruthLine& l, const QTransform& t) {
    const double mid = (l.y0 + l.y1) / 2, half = (l.y1 - l.y0) / 2;
    const QPointF left = t.map(QPointF(l.x0, mid));
    const QPointF right = t.map(QPointF(l.x1, mid));
    return {left.x(), left.y() - half, right.x(), left.y() + half, right.y() - left.y()};
}

}  // namespace

TGeneratedPage GenerateTextPage(const TTextPageSpec& spec) {
    QRandomGenerator rng(spec.seed);
    const int pages = spec.spread ? 2 : 1;
    const QSize size(spec.pageSize.width() * pages, spec.pageSize.height());
    TGeneratedPage out;
    out.image = QImage(size, QImage::Format_RGB32);
    out.image.fill(spec.paper);
    QPainter p(&out.image);
    p.setRenderHint(QPainter::Antialiasing);
    p.setRenderHint(QPainter::TextAntialiasing);

    for (int i = 0; i < spec.stains; ++i) {
        const QPointF c(uniform(rng, 0, size.width()), uniform(rng, 0, size.height()));
        const double r = uniform(rng, 0.05, 0.2) * size.width();
        QRadialGradient g(c, r);
        g.setColorAt(0, QColor(140, 110, 60, 110));
        g.setColorAt(0.7, QColor(160, 130, 80, 70));
        g.setColorAt(1, QColor(160, 130, 80, 0));
        p.setPen(Qt::NoPen);
        p.setBrush(g);
        p.drawEllipse(c, r, r * uniform(rng, 0.6, 1.0));
    }
    if (spec.spread) {
        // The binding's shadow down the middle.
        const double mid = spec.pageSize.width();
        QLinearGradient g(mid - 60, 0, mid + 60, 0);
        g.setColorAt(0, QColor(0, 0, 0, 0));
        g.setColorAt(0.5, QColor(0, 0, 0, 120));
        g.setColorAt(1, QColor(0, 0, 0, 0));
        p.fillRect(QRectF(mid - 60, 0, 120, size.height()), g);
    }
    // Margins: a tenth of the page at the sides, a twelfth at the top and bottom.
    auto blockOf = [&](int page) {
        // A page of 1000x1200 gets a block of 800x1000 at (100, 100); the second page of a spread
        // has the same block 1000 further right.
        const double w = spec.pageSize.width(), h = spec.pageSize.height();
        return QRectF(page * w + w * 0.1, h / 12, w * 0.8, h * 10 / 12);
    };
    if (spec.bleedThrough > 0) {
        // The other side's text, mirrored and faint.
        QImage back(size, QImage::Format_ARGB32_Premultiplied);
        back.fill(Qt::transparent);
        QPainter b(&back);
        b.setRenderHint(QPainter::Antialiasing);
        TTextPageSpec other = spec;
        other.ink = QColor(spec.ink.red(), spec.ink.green(), spec.ink.blue(),
                           int(255 * std::clamp(spec.bleedThrough, 0.0, 1.0)));
        other.illustration = 0;
        // A generator of its own leaves rng untouched here, so the front of the page is the same
        // with and without bleed-through.
        QRandomGenerator otherRng(spec.seed ^ 0x9e3779b9u);
        // The returned lines are dropped, as text of the other side does not count as known lines.
        // The shift of 0.6 text heights moves it off the front's starting position.
        for (int page = 0; page < pages; ++page)
            drawText(b, other, otherRng, blockOf(page).translated(0, spec.textHeight * 0.6));
        // The painter has to be finished before its image is read.
        b.end();
        // Mirrored over the full width, so on a spread the two pages also change sides. It is
        // painted before the tilt is set and stays level.
        p.drawImage(0, 0, back.mirrored(true, false));
    }
    // The last call applies first: the centre moves to the origin, the page turns, and the centre
    // moves back.
    const QTransform tilt = QTransform()
                                .translate(size.width() / 2.0, size.height() / 2.0)
                                .rotate(spec.tiltDegrees)
                                .translate(-size.width() / 2.0, -size.height() / 2.0);
    p.setTransform(tilt);
    for (int page = 0; page < pages; ++page) {
        // Such a page has no known lines, so any line found on it is a false one.
        if (spec.illustrationOnly) {
            drawIllustration(p, rng, blockOf(page));
            continue;
        }
        for (const TGroundTruthLine& l : drawText(p, spec, rng, blockOf(page)))
            out.lines.push_back(transformed(l, tilt));
    }
    p.end();
    // Noise comes last, so it covers ink and paper alike, and only after the painter has let go of
    // the image.
    addNoise(out.image, spec.noise, rng);
    return out;
}

// Gives count handwritten pages followed by count printed ones. The same count and seed give the
// same specs; another count also changes the printed pages, as their draws come after the
// handwritten ones.
std::vector<TNamedPageSpec> HarnessPageSet(int count, quint32 seed) {
    // The empty name selects the scribbled words instead of a font.
    static const char* const hands[] = {"",       "Dancing Script", "Joscelyn",   "DkgHandwriting",
                                        "Kristi", "Breip",          "femkeklaver"};
    static const char* const prints[] = {"DejaVu Serif", "Nimbus Roman", "DejaVu Sans",
                                         "URW Bookman", "C059"};
    std::vector<TNamedPageSpec> set;
    QRandomGenerator rng(seed);
    for (int kind = 0; kind < 2; ++kind)
        for (int i = 0; i < count; ++i) {
            const bool hand = kind == 0;
            TTextPageSpec s;
            s.seed = rng.generate();
            s.fontFamily = QString::fromLatin1(hand ? hands[i % 7] : prints[i % 5]);
            // 30 to 45 pixels for hands, 20 to 27 for print.
            s.textHeight = hand ? 30 + rng.bounded(16) : 20 + rng.bounded(8);
            s.lineSpacing = hand ? uniform(rng, 1.15, 1.6) : uniform(rng, 1.15, 1.4);
            s.spacingJitter = hand ? uniform(rng, 0.05, 0.2) : uniform(rng, 0, 0.05);
            s.paragraphChance = hand ? 0.1 : 0.15;
            s.baselineWobble = hand ? uniform(rng, 0.02, 0.08) : 0;
            // Every fourth page, from the first on, is level. The angle is drawn even then, so the
            // later draws do not depend on it.
            s.tiltDegrees = uniform(rng, -3, 3) * (i % 4 == 0 ? 0 : 1);
            s.noise = uniform(rng, 2, 10);
            // Stains and bleed-through fall on different pages, and every third page has neither.
            s.stains = i % 3 == 1 ? 2 + rng.bounded(3) : 0;
            s.bleedThrough = i % 3 == 2 ? uniform(rng, 0.1, 0.3) : 0;
            // Spreads are pages 5, 10, 15 and illustrations pages 4, 10, 16, so page 10 has both;
            // a count below 5 has no spread.
            s.spread = i % 5 == 4;
            s.illustration = i % 6 == 3 ? 0.25 : 0;
            set.push_back({QStringLiteral("%1-%2")
                               .arg(QLatin1String(hand ? "hand" : "print"))
                               .arg(i + 1, 2, 10, QLatin1Char('0')),
                           s});
        }
    return set;
}

// A fixed spec with a fixed seed. The pitch is 110 * 1.3 = 143 pixels, with a jitter of up to
// about 21 either way.
TTextPageSpec LargeHandwrittenPageSpec() {
    TTextPageSpec spec;
    spec.pageSize = QSize(4000, 6000);
    spec.textHeight = 110;
    spec.lineSpacing = 1.3;
    spec.spacingJitter = 0.15;
    spec.tiltDegrees = 1.5;
    spec.noise = 3;
    spec.seed = 24;
    return spec;
}
