// Shared vocabulary of the RTF reader and writer: the user properties that carry what
// QTextDocument has no property for (double underline, the paragraph's tab stops with their
// leaders and bar tabs, the line spacing rule), the conversion between RTF twips and the
// editor's layout units, and the one mapping between a paragraph's RTF geometry and the
// editor's block format.
#pragma once

#include "ParagraphDefaults.h"

#include <QList>
#include <QTextFormat>
#include <QTextOption>
#include <cmath>

namespace RtfFormat {

// Character and block properties of their own; the editor draws double underlines, tab
// leaders and bar tabs from them.
enum Property {
    DoubleUnderline = QTextFormat::UserProperty + 1,  // bool, character
    LineSpacingRule = QTextFormat::UserProperty + 2,  // int, TLineSpacingRule, block
    LineSpacing = QTextFormat::UserProperty + 3,      // int, RTF \sl value, block
    TabStops = QTextFormat::UserProperty + 4,         // QList<int>, four per stop (TabStop), block
};

// Tab leaders in the order of the tab dialog.
enum TabLeader { tlNone = 0, tlDots = 1, tlHyphens = 2, tlUnderline = 3, tlThick = 4, tlEqual = 5 };

// Layout units are pixels at 96 per inch; RTF measures in twips, 1440 per inch.
constexpr double kTwipsPerPixel = 15.0;

inline double TwipsToPixels(int twips) {
    return twips / kTwipsPerPixel;
}
inline int PixelsToTwips(double pixels) {
    return static_cast<int>(std::lround(pixels * kTwipsPerPixel));
}

// A paragraph's geometry as RTF states it: \li (every line's left indent), \ri, \fi (the
// first line's offset from \li), \sb, \sa in twips, and \sl with \slmult.
struct ParagraphTwips {
    int Left = 0, Right = 0, First = 0, Before = 0, After = 0;
    int LineSpacing = 0;        // \sl; 0 is single spacing
    bool LineMultiple = false;  // \slmult1: \sl counts 240ths of a line

    friend bool operator==(const ParagraphTwips&, const ParagraphTwips&) = default;
};

// A tab stop as RTF and the tab dialog see it: measured from the paragraph's left margin
// (not from its indent), with its alignment and leader; a bar tab is no stop at all but a
// vertical line drawn at its position.
struct TabStop {
    int Twips = 0;
    QTextOption::TabType Type = QTextOption::LeftTab;
    int Leader = tlNone;
    bool Bar = false;

    friend bool operator==(const TabStop&, const TabStop&) = default;
};

// The paragraph's tab stops in ascending order. Formats from elsewhere (pasted HTML) that
// only have Qt's tab positions give those, measured from the first line's start.
QList<TabStop> TabStopsOf(const QTextBlockFormat& format);
// Keeps the stops and gives the layout its tab positions. The layout measures tabs from the
// start of each line, so they are placed for the first line: a hanging indent's tab lands
// where the indent is, as in word processors. Bar tabs are not tab positions.
void SetTabStops(QTextBlockFormat& format, QList<TabStop> stops);
// The leader of each of format.tabPositions(), in their order (for drawing).
QList<int> LeadersOfTabPositions(const QTextBlockFormat& format);

// The rule an \sl value with its \slmult stands for.
TLineSpacingRule LineSpacingRuleOf(int sl, bool multiple);
// Sets the geometry of format from p; what p leaves at zero is cleared, so the result does
// not depend on what format held before. Alignment and lists are not touched; the tab stops
// stay where they are on the page.
void SetParagraphTwips(QTextBlockFormat& format, const ParagraphTwips& p);
ParagraphTwips ParagraphTwipsOf(const QTextBlockFormat& format);

}  // namespace RtfFormat
