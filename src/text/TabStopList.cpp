// The tab dialog's tab stops.
#include "TabStopList.h"

#include <algorithm>
#include <cmath>

namespace {

// Converts between the document's tab stops in twips and the dialog's in whole points, and keeps
// the dialog's list sorted with one stop per position. The constructor feeds each stop through
// Set, so unsorted or colliding input ends up in order too, and ToTabStops turns the list back.
// Positions round on the way in, so a round trip can shift a stop by up to half a point.
constexpr int kTwipsPerPoint = 20;

TTabAlignment alignmentOf(QTextOption::TabType type) {
    switch (type) {
        case QTextOption::CenterTab:
            return taCenter;
        case QTextOption::RightTab:
            return taRight;
        case QTextOption::DelimiterTab:
            return taDecimal;
        default:
            return taLeft;
    }
}

QTextOption::TabType typeOf(TTabAlignment alignment) {
    switch (alignment) {
        case taCenter:
            return QTextOption::CenterTab;
        case taRight:
            return QTextOption::RightTab;
        case taDecimal:
            return QTextOption::DelimiterTab;
        default:
            return QTextOption::LeftTab;
    }
}

}  // namespace

TabStopList::TabStopList(const QList<RtfFormat::TabStop>& stops) {
    for (const RtfFormat::TabStop& stop : stops) {
        TTabObj tab;
        // 710 twips are 35.5 points and become 36. Stops that round to the same point merge, and
        // the later one wins.
        tab.Position = static_cast<int>(std::lround(stop.Twips / double(kTwipsPerPoint)));
        tab.Alignment = stop.Bar ? taBar : alignmentOf(stop.Type);
        tab.Leader = stop.Bar ? RtfFormat::tlNone : stop.Leader;
        Set(tab);
    }
}

int TabStopList::Set(const TTabObj& tab) {
    TTabObj stop = tab;
    if (stop.Alignment == taBar)
        stop.Leader = RtfFormat::tlNone;  // a bar has no leader
    // Finds the first stop not left of the new one: with stops at 10, 20 and 30, position 20
    // replaces index 1, while 25 is inserted at index 2.
    const auto at =
        std::lower_bound(m_tabs.begin(), m_tabs.end(), stop.Position,
                         [](const TTabObj& t, int position) { return t.Position < position; });
    const int index = static_cast<int>(at - m_tabs.begin());
    if (at != m_tabs.end() && at->Position == stop.Position)
        *at = stop;
    else
        m_tabs.insert(index, stop);
    return index;
}

int TabStopList::Clear(int index) {
    // A bad index removes nothing and is clamped: with three stops, 7 gives 2 and -1 gives 0.
    if (index < 0 || index >= Count())
        return m_tabs.isEmpty() ? -1 : std::min(std::max(index, 0), Count() - 1);
    m_tabs.removeAt(index);
    if (m_tabs.isEmpty())
        return -1;
    return std::min(index, Count() - 1);
}

QList<RtfFormat::TabStop> TabStopList::ToTabStops() const {
    QList<RtfFormat::TabStop> stops;
    for (const TTabObj& tab : m_tabs) {
        RtfFormat::TabStop stop;
        stop.Twips = tab.Position * kTwipsPerPoint;
        stop.Bar = tab.Alignment == taBar;
        // For a bar typeOf falls back to LeftTab, so the Bar flag alone tells it from a left tab.
        stop.Type = typeOf(tab.Alignment);
        stop.Leader = stop.Bar ? RtfFormat::tlNone : tab.Leader;
        stops.append(stop);
    }
    return stops;
}
