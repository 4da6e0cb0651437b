// The boxes' items and the typed-value rules.
#include "EditBarRules.h"

namespace EditBarRules {

// Supplies the preset sizes and zooms and turns typed text or a wheel step into a value. The two
// lists are built on first use and handed out by reference. ZoomFromText applies no range;
// IsAcceptedZoom is the separate test for that.
const QList<int>& FontSizeItems() {
    static const QList<int> items = {6,  8,  9,  10, 11, 12, 13, 14, 16, 18, 20,
                                     22, 24, 26, 28, 32, 36, 42, 48, 60, 72, 96};
    return items;
}

const QList<int>& ZoomItems() {
    static const QList<int> items = {25,  50,  60,  70,  80,  90,  100, 110, 120,
                                     130, 140, 150, 175, 200, 250, 300, 400, 500};
    return items;
}

std::optional<int> FontSizeFromText(const QString& text) {
    bool ok = false;
    const int size = text.trimmed().toInt(&ok);
    if (!ok || size < 6 || size > 96)
        return std::nullopt;
    return size;
}

// The percent sign is optional: " 75 % " gives 75, while "12.5" gives 100.
int ZoomFromText(const QString& text) {
    QString t = text.trimmed();
    if (t.endsWith(QLatin1Char('%')))
        t.chop(1);
    bool ok = false;
    const int zoom = t.trimmed().toInt(&ok);
    return ok ? zoom : 100;
}

bool IsAcceptedZoom(int percent) {
    // 100/64 is a little above 1.5: the smallest whole percentage inside is 2.
    return percent >= 2 && percent <= 6400;
}

// The limits test the current zoom, not the result: 495 goes up to 505, and 19 cannot go down.
std::optional<int> WheelZoom(int current, bool up) {
    if (up && current < 500)
        return current + 10;
    if (!up && current >= 20)
        return current - 10;
    return std::nullopt;
}

}  // namespace EditBarRules
