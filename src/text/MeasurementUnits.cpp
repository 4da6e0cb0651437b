// Conversions between the measurement units and whole points, and reading typed lengths.
#include "MeasurementUnits.h"

#include <QCoreApplication>
#include <QLocale>

#include <cmath>

namespace MeasurementUnits {

namespace {

// Longer than any page: 22 inches. Keeps twips far from overflowing.
constexpr double kMaxPoints = 1584;

// The units whose abbreviations ReadLength recognises after a number; a unit left out here could
// not be typed. The abbreviations all differ, so the order has no effect on the match.
constexpr TMeasurementUnit kUnits[] = {mtInches, mtCentimeters, mtMillimeters, mtPoints, mtPicas};

QString tr(const char* text) {
    return QCoreApplication::translate("MeasurementUnits", text);
}

// The locale's own reading comes first and the C notation is only a fallback. In German "1,5"
// succeeds at once, whereas "1.234" means 1234 because the dot groups thousands there.
std::optional<double> readNumber(const QString& text, const QLocale& locale) {
    if (text.isEmpty())
        return std::nullopt;
    bool ok = false;
    double value = locale.toDouble(text, &ok);
    if (!ok)
        value = QLocale::c().toDouble(text, &ok);
    // Words such as "nan" and "inf" parse as doubles. A NaN would pass both range comparisons in
    // ReadLength and reach lround, which has no defined result for it.
    if (!ok || !std::isfinite(value))
        return std::nullopt;
    return value;
}

}  // namespace

QString Abbreviation(TMeasurementUnit unit) {
    switch (unit) {
        case mtInches:
            return QStringLiteral("in");
        case mtCentimeters:
            return QStringLiteral("cm");
        case mtMillimeters:
            return QStringLiteral("mm");
        case mtPoints:
            return QStringLiteral("pt");
        case mtPicas:
            return QStringLiteral("pi");
    }
    // The fallback matches the one in PointsPerUnit, so a number and its label still agree for an
    // unlisted value.
    return QStringLiteral("cm");
}

double PointsPerUnit(TMeasurementUnit unit) {
    switch (unit) {
        case mtInches:
            return 72;
        case mtCentimeters:
            return 72 / 2.54;
        case mtMillimeters:
            return 72 / 25.4;
        case mtPoints:
            return 1;
        case mtPicas:
            return 12;
    }
    return 72 / 2.54;
}

// Halves round away from zero. Rounding loses precision: 1 cm is 28.35 points, is kept as 28, and
// shows as 0.99 cm when converted back.
int ToPoints(double value, TMeasurementUnit unit) {
    return static_cast<int>(std::lround(value * PointsPerUnit(unit)));
}

double FromPoints(double points, TMeasurementUnit unit) {
    return points / PointsPerUnit(unit);
}

QString FormatPosition(int points, TMeasurementUnit unit, const QLocale& locale) {
    const double value = FromPoints(points, unit);
    // A decimal is dropped only when two decimals would show it as zero. 85 points are 2.9986 cm
    // and give "3 cm", 36 points give "0.5 in", and 28 points give "0.99 cm".
    int decimals = 2;
    if (std::abs(value - std::round(value)) < 0.005)
        decimals = 0;
    else if (std::abs(value * 10 - std::round(value * 10)) < 0.05)
        decimals = 1;
    return locale.toString(value, 'f', decimals) + QLatin1Char(' ') + Abbreviation(unit);
}

QString FormatValue(int points, TMeasurementUnit unit, const QLocale& locale) {
    QString text = locale.toString(FromPoints(points, unit), 'f', 2);
    // The edit gets bare digits: 1584 points in an English locale become "1584.00", not
    // "1,584.00".
    text.remove(locale.groupSeparator());
    return text;
}

Reading ReadLength(const QString& input, TMeasurementUnit unit, const QLocale& locale,
                   bool allowNegative) {
    QString text = input.trimmed();
    for (TMeasurementUnit u : kUnits) {
        if (text.size() >= 2 && text.right(2).compare(Abbreviation(u), Qt::CaseInsensitive) == 0) {
            // The typed unit replaces the parameter for the messages below as well as for the
            // conversion. Input of just "cm" leaves an empty text, which readNumber refuses.
            unit = u;
            text = text.left(text.size() - 2).trimmed();
            break;
        }
    }
    const std::optional<double> value = readNumber(text, locale);
    if (!value)
        return {std::nullopt, tr("Type a number, for example %1 %2.")
                                  .arg(locale.toString(1.25, 'f', 2), Abbreviation(unit))};
    if (*value < 0 && !allowNegative)
        return {std::nullopt, tr("The value cannot be below 0.")};
    // The limit is tested before rounding, so lround gets a value that fits an int, and 1584.4
    // points are refused instead of being rounded down to the limit.
    const double points = *value * PointsPerUnit(unit);
    if (std::abs(points) > kMaxPoints)
        return {std::nullopt, tr("The value cannot be larger than %1 %2.")
                                  .arg(locale.toString(FromPoints(kMaxPoints, unit), 'f', 2),
                                       Abbreviation(unit))};
    return {static_cast<int>(std::lround(points)), {}};
}

Reading ReadWholePoints(const QString& input, const QLocale& locale) {
    const QString text = input.trimmed();
    bool ok = false;
    // Parsing as an integer refuses "6 pt" as well as fractions. Digits beyond the range of int
    // fail here too and get the whole-number message.
    int value = locale.toInt(text, &ok);
    if (!ok)
        value = QLocale::c().toInt(text, &ok);
    if (!ok)
        return {std::nullopt, tr("Type a whole number of points, for example 6.")};
    if (value < 0)
        return {std::nullopt, tr("The value cannot be below 0.")};
    if (value > kMaxPoints)
        return {std::nullopt, tr("The value cannot be larger than %1 pt.").arg(int(kMaxPoints))};
    return {value, {}};
}

}  // namespace MeasurementUnits
