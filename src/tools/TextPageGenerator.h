// Generated pages whose text lines are known, for measuring the line map and line tracking:
// printed or handwriting-like text (a font, or pen scribbles that need no font), spacing that
// varies from line to line, paragraph gaps, tilt, paper noise, stains, bleed-through from
// the other side, two-page spreads and illustrations.
#pragma once

#include <QColor>
#include <QImage>
#include <QSize>
#include <QString>
#include <vector>

#include "GroundTruth.h"

struct TTextPageSpec {
    QSize pageSize{1240, 1754};  // one page; a spread is two of them side by side
    bool spread = false;
    // Empty: handwriting-like words drawn as pen scribbles.
    QString fontFamily;
    int textHeight = 28;         // font pixel size, or the scribbles' ascender-to-descender
    double lineSpacing = 1.5;    // line pitch as a multiple of the text height
    double spacingJitter = 0.0;  // each gap varies by up to this share of the pitch
    double paragraphChance = 0;  // chance of a paragraph gap (half a pitch to a pitch) a line
    double baselineWobble = 0;   // words ride up and down by this share of the text height
    double tiltDegrees = 0;
    double noise = 0;  // grey levels of paper noise (standard deviation)
    int stains = 0;
    double bleedThrough = 0;  // 0..1: strength of the mirrored text of the other side
    // A drawing this share of the text block high, in the middle of the text.
    double illustration = 0;
    bool illustrationOnly = false;  // the page is one drawing and holds no text
    int maxLines = 0;               // 0: as many as the page holds; below 0: none
    QColor paper{236, 228, 208};
    QColor ink{52, 36, 28};
    quint32 seed = 1;
};

struct TGeneratedPage {
    QImage image;  // Format_RGB32
    std::vector<TGroundTruthLine> lines;
};

TGeneratedPage GenerateTextPage(const TTextPageSpec& spec);

// The 24-megapixel page the benchmarks time: 4000 x 6000, handwriting-like lines whose
// spacing varies, tilted 1.5 degrees, with paper noise.
TTextPageSpec LargeHandwrittenPageSpec();

// The harness's page set: `count` handwriting-like pages and `count` printed ones, with the
// variations above mixed; named "hand-NN" and "print-NN".
struct TNamedPageSpec {
    QString name;
    TTextPageSpec spec;
};
std::vector<TNamedPageSpec> HarnessPageSet(int count, quint32 seed);
