// Shared vocabulary of the RTF reader and writer: the user properties that carry what
// QTextDocument cannot draw yet (double underline, tab leaders, bar tabs, the line spacing
// rule) and the conversion between RTF twips and the editor's layout units.
#pragma once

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

}  // namespace RtfFormat
