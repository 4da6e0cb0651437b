// The rules of the formatting tool bar's boxes and of the editor's zoom: the offered items,
// what a typed size or zoom means, and the Ctrl+wheel steps.
#pragma once

#include <QList>
#include <QString>

#include <optional>

namespace EditBarRules {

const QList<int>& FontSizeItems();
const QList<int>& ZoomItems();

// A typed font size: a whole number from 6 to 96; anything else changes nothing.
std::optional<int> FontSizeFromText(const QString& text);
// A typed zoom: a whole number, 100 when it is not one.
int ZoomFromText(const QString& text);
// Zooms the editor can show: ratios from 1/64 to 64. Others leave the zoom as it was.
bool IsAcceptedZoom(int percent);
// Ctrl+wheel: up adds 10 below 500, down subtracts 10 from 20 on; nothing otherwise (the
// wheel then scrolls as usual).
std::optional<int> WheelZoom(int current, bool up);

}  // namespace EditBarRules
