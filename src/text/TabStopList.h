// The tab dialog's list of tab stops: whole points, kept in ascending order, one stop per
// position. Setting a stop at a position that has one changes that stop's alignment and
// leader instead of adding a second.
#pragma once

#include "RtfFormat.h"

#include <QList>

enum TTabAlignment { taLeft = 0, taCenter = 1, taRight = 2, taDecimal = 3, taBar = 4 };

struct TTabObj {
    int Position = 0;  // whole points from the paragraph's left margin
    TTabAlignment Alignment = taLeft;
    int Leader = RtfFormat::tlNone;

    friend bool operator==(const TTabObj&, const TTabObj&) = default;
};

class TabStopList {
public:
    TabStopList() = default;
    explicit TabStopList(const QList<RtfFormat::TabStop>& stops);

    const QList<TTabObj>& Tabs() const { return m_tabs; }
    int Count() const { return static_cast<int>(m_tabs.size()); }

    // Sets a stop and returns its index.
    int Set(const TTabObj& tab);
    // Removes the stop at index; returns the index to select next (the stop now at that
    // index, else the last one), -1 when none is left.
    int Clear(int index);
    void ClearAll() { m_tabs.clear(); }

    QList<RtfFormat::TabStop> ToTabStops() const;

private:
    QList<TTabObj> m_tabs;
};
