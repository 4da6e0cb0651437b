// Lengths as the user sees them (inches, centimetres, millimetres, points, picas) and as the
// editor keeps them (whole points), with the reading of what the user types in the ruler,
// the paragraph dialog and the tab dialog. A mistyped value is a message for the field,
// never a changed value.
#pragma once

#include "SettingsTypes.h"

#include <QString>

#include <optional>

class QLocale;

namespace MeasurementUnits {

// "in", "cm", "mm", "pt", "pi".
QString Abbreviation(TMeasurementUnit unit);
double PointsPerUnit(TMeasurementUnit unit);

// To the nearest whole point, and back.
int ToPoints(double value, TMeasurementUnit unit);
double FromPoints(double points, TMeasurementUnit unit);

// A tab stop's position for the list: as few decimals as needed (none, one or two), a
// blank and the unit's abbreviation, e.g. "1.5 cm", "2 in".
QString FormatPosition(int points, TMeasurementUnit unit, const QLocale& locale);
// A value for an edit: two decimals, without the unit.
QString FormatValue(int points, TMeasurementUnit unit, const QLocale& locale);

// What the user typed, read as a length: a number in the locale's notation (or with a
// point) and an optional unit abbreviation after it, which then applies instead of `unit`.
struct Reading {
    std::optional<int> Points;  // set when the text is a valid length
    QString Message;            // why it is not, for a label beside the field
};
Reading ReadLength(const QString& text, TMeasurementUnit unit, const QLocale& locale,
                   bool allowNegative);
// A whole number of points (spacing, line spacing): no unit, no fraction.
Reading ReadWholePoints(const QString& text, const QLocale& locale);

}  // namespace MeasurementUnits
