// Shared vocabulary of the RTF reader and writer: the user properties that carry what
// QTextDocument cannot draw yet (double underline, tab leaders, bar tabs, the line spacing
// rule), the conversion between RTF twips and the editor's layout units, and the one
// mapping between a paragraph's RTF geometry and the editor's block format.
#pragma once

#include "ParagraphDefaults.h"

#include <QTextFormat>
#include <cmath>

namespace RtfFormat {

// Character and block properties kept so that files round-trip before they are drawn.
enum Property {
    DoubleUnderline = QTextFormat::UserProperty + 1,  // bool, character
    LineSpacingRule = QTextFormat::UserProperty + 2,  // int, TLineSpacingRule, block
    LineSpacing = QTextFormat::UserProperty + 3,      // int, RTF \sl value, block
    TabLeaders = QTextFormat::UserProperty + 4,       // QList<int>, one per tab stop, block
    BarTabs = QTextFormat::UserProperty + 5,          // QList<int>, 1 marks a bar tab, block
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

// The rule an \sl value with its \slmult stands for.
TLineSpacingRule LineSpacingRuleOf(int sl, bool multiple);
// Sets the geometry of format from p; what p leaves at zero is cleared, so the result does
// not depend on what format held before. Alignment, tabs and lists are not touched.
void SetParagraphTwips(QTextBlockFormat& format, const ParagraphTwips& p);
ParagraphTwips ParagraphTwipsOf(const QTextBlockFormat& format);

}  // namespace RtfFormat
