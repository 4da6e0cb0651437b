// The paragraph geometry mapping shared by the RTF reader, the writer and the paragraph
// defaults of new texts.
#include "RtfFormat.h"

#include <QTextBlockFormat>

#include <algorithm>

namespace RtfFormat {

namespace {

// Converts paragraph geometry between RTF twips and QTextBlockFormat in both directions. Tab stops
// are kept twice: in full, as flat integers in the TabStops user property, and reduced, in Qt's
// TabPositions for the layout. The reduced list depends on the left margin and the first-line
// indent, so code that moves the indents has to place the tabs again, as SetParagraphTwips does.
// Line spacing is likewise kept as the raw \sl value beside Qt's line height, so that it reads
// back without rounding.
constexpr int kFieldsPerStop = 4;

// Whether a stop becomes one of Qt's tab positions, and where.
bool isTabPosition(const QTextBlockFormat& format, const TabStop& stop, double* position) {
    *position = TwipsToPixels(stop.Twips) - (format.leftMargin() + format.textIndent());
    // Left of where the first line starts no tab can reach it; a bar is no tab at all.
    return !stop.Bar && *position > 0;
}

// Qt's tab positions for the stops, measured from the first line's start.
void placeTabs(QTextBlockFormat& format, const QList<TabStop>& stops) {
    QList<QTextOption::Tab> tabs;
    for (const TabStop& stop : stops) {
        double position = 0;
        if (!isTabPosition(format, stop, &position))
            continue;
        tabs.append(QTextOption::Tab(
            position, stop.Type,
            stop.Type == QTextOption::DelimiterTab ? QChar(QLatin1Char('.')) : QChar()));
    }
    // When the stops are all bars or lie left of the first line, the format has no TabPositions
    // property, while TabStops still holds them.
    if (tabs.isEmpty())
        format.clearProperty(QTextFormat::TabPositions);
    else
        format.setTabPositions(tabs);
}

}  // namespace

QList<TabStop> TabStopsOf(const QTextBlockFormat& format) {
    QList<TabStop> stops;
    if (format.hasProperty(TabStops)) {
        const QList<int> fields = format.property(TabStops).value<QList<int>>();
        // A trailing group of fewer than four integers is ignored, and type and leader are clamped
        // into their enum ranges.
        for (qsizetype i = 0; i + kFieldsPerStop <= fields.size(); i += kFieldsPerStop) {
            TabStop stop;
            stop.Twips = fields[i];
            stop.Type = static_cast<QTextOption::TabType>(std::clamp(fields[i + 1], 0, 3));
            stop.Leader = std::clamp(fields[i + 2], int(tlNone), int(tlEqual));
            stop.Bar = fields[i + 3] != 0;
            stops.append(stop);
        }
        return stops;
    }
    const double firstLineStart = format.leftMargin() + format.textIndent();
    for (const QTextOption::Tab& tab : format.tabPositions()) {
        TabStop stop;
        // Qt counts from the first line's start, so that start is added back: a tab at 48 pixels
        // with a 24 pixel margin and no indent becomes (48 + 24) * 15 = 1080 twips.
        stop.Twips = PixelsToTwips(tab.position + firstLineStart);
        stop.Type = tab.type;
        stops.append(stop);
    }
    std::stable_sort(stops.begin(), stops.end(),
                     [](const TabStop& a, const TabStop& b) { return a.Twips < b.Twips; });
    return stops;
}

// Applies the same filter as placeTabs in the same stored order, so that entry i belongs to tab
// position i. If the two filters differed, leaders would be drawn at the wrong tabs.
QList<int> LeadersOfTabPositions(const QTextBlockFormat& format) {
    QList<int> leaders;
    if (!format.hasProperty(TabStops))
        return QList<int>(format.tabPositions().size(), tlNone);
    for (const TabStop& stop : TabStopsOf(format)) {
        double position = 0;
        if (isTabPosition(format, stop, &position))
            leaders.append(stop.Leader);
    }
    return leaders;
}

// The margins must already be in the format, because the tab positions are computed from them.
// With a left margin of 720 twips and a first-line indent of -360, a stop at 720 lands at 48 - (48
// - 24) = 24 pixels. Stops at the same position keep the order they came in.
void SetTabStops(QTextBlockFormat& format, QList<TabStop> stops) {
    std::stable_sort(stops.begin(), stops.end(),
                     [](const TabStop& a, const TabStop& b) { return a.Twips < b.Twips; });
    if (stops.isEmpty()) {
        format.clearProperty(TabStops);
        format.clearProperty(QTextFormat::TabPositions);
        return;
    }
    QList<int> fields;
    fields.reserve(stops.size() * kFieldsPerStop);
    for (const TabStop& stop : std::as_const(stops))
        fields << stop.Twips << int(stop.Type) << stop.Leader << (stop.Bar ? 1 : 0);
    format.setProperty(TabStops, QVariant::fromValue(fields));
    placeTabs(format, stops);
}

// The sign matters without \slmult: 300 is a minimum height of 300 twips, -300 an exact one. With
// it, 300 is 300/240 = 1.25 lines. A negative value is exact in either case.
TLineSpacingRule LineSpacingRuleOf(int sl, bool multiple) {
    if (sl == 0)
        return lsSingle;
    if (multiple && sl > 0) {
        return sl == 240 ? lsSingle : sl == 360 ? lsOneAndHalf : sl == 480 ? lsDouble : lsMultiple;
    }
    return sl > 0 ? lsSpecifiedOrMore : lsSpecified;
}

// The stops are read before the margins change: a format with Qt's tab positions alone is
// converted through its old margins, and reading it later would shift the tabs.
void SetParagraphTwips(QTextBlockFormat& format, const ParagraphTwips& p) {
    // The stops stay on the page while the indents move.
    const QList<TabStop> stops = TabStopsOf(format);
    const auto set = [&format](int property, int twips) {
        if (twips != 0)
            format.setProperty(property, TwipsToPixels(twips));
        else
            format.clearProperty(property);
    };
    set(QTextFormat::BlockLeftMargin, p.Left);
    set(QTextFormat::BlockRightMargin, p.Right);
    set(QTextFormat::TextIndent, p.First);
    set(QTextFormat::BlockTopMargin, p.Before);
    set(QTextFormat::BlockBottomMargin, p.After);
    if (!stops.isEmpty())
        SetTabStops(format, stops);

    // All four are cleared first because single spacing returns early and is stored as the absence
    // of these properties.
    for (int property : {int(QTextFormat::LineHeight), int(QTextFormat::LineHeightType),
                         int(LineSpacingRule), int(LineSpacing)})
        format.clearProperty(property);
    const int sl = p.LineSpacing;
    const TLineSpacingRule rule = LineSpacingRuleOf(sl, p.LineMultiple);
    switch (rule) {
        case lsSingle:
            return;
        case lsOneAndHalf:
        case lsDouble:
        case lsMultiple:
            // 240 is one line, so 360 gives 150 percent.
            format.setLineHeight(sl * 100.0 / 240.0, QTextBlockFormat::ProportionalHeight);
            break;
        case lsSpecifiedOrMore:
            format.setLineHeight(TwipsToPixels(sl), QTextBlockFormat::MinimumHeight);
            break;
        case lsSpecified:
            format.setLineHeight(TwipsToPixels(-sl), QTextBlockFormat::FixedHeight);
            break;
    }
    format.setProperty(LineSpacingRule, rule);
    format.setProperty(LineSpacing, sl);
}

// Our own properties win over the line height, since they hold the exact \sl. A multiple of 240
// comes back as 0 without \slmult, because it was stored as single spacing.
ParagraphTwips ParagraphTwipsOf(const QTextBlockFormat& format) {
    ParagraphTwips p;
    p.Left = PixelsToTwips(format.leftMargin());
    p.Right = PixelsToTwips(format.rightMargin());
    p.First = PixelsToTwips(format.textIndent());
    p.Before = PixelsToTwips(format.topMargin());
    p.After = PixelsToTwips(format.bottomMargin());
    if (format.hasProperty(LineSpacingRule)) {
        const int rule = format.intProperty(LineSpacingRule);
        p.LineSpacing = format.intProperty(LineSpacing);
        p.LineMultiple = rule == lsOneAndHalf || rule == lsDouble || rule == lsMultiple;
    } else if (format.hasProperty(QTextFormat::LineHeightType)) {
        // Line heights that came from elsewhere (pasted HTML, Qt's own tools).
        const double height = format.lineHeight();
        switch (format.lineHeightType()) {
            case QTextBlockFormat::ProportionalHeight:
                // 100 percent is single spacing and stays 0; 115 percent becomes 115 * 240 / 100 =
                // 276.
                if (std::lround(height) != 100) {
                    p.LineSpacing = static_cast<int>(std::lround(height * 240 / 100));
                    p.LineMultiple = true;
                }
                break;
            case QTextBlockFormat::FixedHeight:
                // The minus sign marks an exact height: 20 pixels become -300.
                p.LineSpacing = -PixelsToTwips(height);
                break;
            case QTextBlockFormat::MinimumHeight:
                p.LineSpacing = PixelsToTwips(height);
                break;
            default:
                break;
        }
    }
    return p;
}

}  // namespace RtfFormat
