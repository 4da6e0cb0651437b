// Conversions between day counts and their two notations in the settings file.
#include "DateTimeCodec.h"

#include <QStringList>
#include <bit>
#include <cmath>
#include <cstdint>
#include <cstring>

namespace {

// Day 0 of the count: 1 January 1900 is day 2, and 29 December 1899 is day -1.
const QDate epoch(1899, 12, 30);
constexpr double msPerDay = 86400000.0;

bool isHexDigit(QChar c) {
    return (c >= QLatin1Char('0') && c <= QLatin1Char('9')) ||
           (c >= QLatin1Char('a') && c <= QLatin1Char('f')) ||
           (c >= QLatin1Char('A') && c <= QLatin1Char('F'));
}

}  // namespace

namespace DateTimeCodec {

// Takes the double apart and widens it without loss: the exponent is rebased from 1023 to 16383,
// and the 52 fraction bits move up 11 places below a leading 1 that the extended format stores
// explicitly. For 1.0 the exponent is 0x3FFF and the mantissa has only its top bit set, which
// gives "0000000000000080FF3F".
QString EncodeFloat(double days) {
    uint64_t bits = std::bit_cast<uint64_t>(days);
    const bool negative = bits >> 63;
    const int exp = static_cast<int>((bits >> 52) & 0x7FF);
    uint64_t frac = bits & ((uint64_t{1} << 52) - 1);

    uint16_t extExp = 0;
    uint64_t mantissa = 0;
    if (exp == 0x7FF) {  // infinity or not a number
        extExp = 0x7FFF;
        mantissa = (uint64_t{1} << 63) | (frac << 11);
    } else if (exp == 0 && frac == 0) {
        extExp = 0;
        mantissa = 0;
    } else if (exp == 0) {  // subnormal double: normalise, the extended range holds it
        int shift = 0;
        // Ends because frac is not zero here. Each shift lowers the exponent by one: the smallest
        // double, with frac 1, takes 52 shifts and gets 1 - 1023 - 52 + 16383 = 15309, which
        // stands for 2^-1074.
        while (!(frac & (uint64_t{1} << 52))) {
            frac <<= 1;
            ++shift;
        }
        extExp = static_cast<uint16_t>(1 - 1023 - shift + 16383);
        mantissa = frac << 11;
    } else {
        extExp = static_cast<uint16_t>(exp - 1023 + 16383);
        mantissa = (uint64_t{1} << 63) | (frac << 11);
    }
    if (negative)
        extExp |= 0x8000;

    unsigned char bytes[10];
    // Shifting instead of copying memory fixes the order, lowest byte first, whatever the
    // machine's own byte order.
    for (int i = 0; i < 8; ++i)
        bytes[i] = static_cast<unsigned char>(mantissa >> (8 * i));
    bytes[8] = static_cast<unsigned char>(extExp & 0xFF);
    bytes[9] = static_cast<unsigned char>(extExp >> 8);

    QString out;
    out.reserve(20);
    for (unsigned char b : bytes)
        out += QStringLiteral("%1").arg(b, 2, 16, QLatin1Char('0')).toUpper();
    return out;
}

std::optional<double> DecodeFloat(const QString& text) {
    if (text.size() < 20)
        return std::nullopt;
    unsigned char bytes[10];
    for (int i = 0; i < 10; ++i) {
        bool ok = false;
        bytes[i] = static_cast<unsigned char>(text.mid(2 * i, 2).toUInt(&ok, 16));
        if (!ok)
            return std::nullopt;
    }
    uint64_t mantissa = 0;
    for (int i = 7; i >= 0; --i)
        mantissa = (mantissa << 8) | bytes[i];
    const uint16_t signExp = static_cast<uint16_t>(bytes[8] | (bytes[9] << 8));
    const bool negative = signExp & 0x8000;
    const int exp = signExp & 0x7FFF;
    // Infinity and not-a-number share this exponent. EncodeFloat can write them, but they do not
    // read back as a day count.
    if (exp == 0x7FFF)
        return std::nullopt;
    if (mantissa == 0)
        return negative ? -0.0 : 0.0;
    // value = mantissa * 2^(exp - 16383 - 63); ldexp rounds to the nearest double.
    const double value = std::ldexp(static_cast<double>(mantissa), exp - 16383 - 63);
    // The extended range is far wider than a double's, so a well-formed text can still overflow to
    // infinity here.
    if (!std::isfinite(value))
        return std::nullopt;
    return negative ? -value : value;
}

double FromDateTime(const QDateTime& dateTime) {
    const double day = static_cast<double>(epoch.daysTo(dateTime.date()));
    const double fraction = dateTime.time().msecsSinceStartOfDay() / msPerDay;
    // Negative day counts carry the time of day as a positive fraction away from zero.
    return day >= 0 ? day + fraction : day - fraction;
}

QDateTime ToDateTime(double days) {
    // The date-time type of the files knows the years 1 to 9999; a hand-edited value far
    // outside them has no date (and would overflow the day count).
    constexpr double beforeFirstDay = -693594.0;  // 31 December of the year 0
    constexpr double afterLastDay = 2958466.0;    // 1 January 10000
    // Written as a negated "inside" test so that not-a-number, for which both comparisons are
    // false, is refused too.
    if (!(days > beforeFirstDay && days < afterLastDay))
        return QDateTime();
    // Undoes FromDateTime's sign rule: -1.25 splits into day -1 and 0.25, which is 29 December
    // 1899, 6:00. Rounding down instead of truncating would land a day too early.
    const double whole = std::trunc(days);
    const double fraction = std::fabs(days - whole);
    const QDate date = epoch.addDays(static_cast<qint64>(whole));
    const QTime time = QTime::fromMSecsSinceStartOfDay(
        static_cast<int>(std::llround(fraction * msPerDay)) % static_cast<int>(msPerDay));
    return QDateTime(date, time);
}

// Local clock time; the day count carries no time zone.
double Now() {
    return FromDateTime(QDateTime::currentDateTime());
}

QString EncodeString(double days, const QLocale& locale) {
    const QDateTime dt = ToDateTime(days);
    if (!dt.isValid())
        return {};
    QString text = locale.toString(dt.date(), QLocale::ShortFormat);
    // Midnight is left out, and DecodeString reads a date alone as midnight. Milliseconds are not
    // written, so this notation is coarser than the float one.
    if (dt.time() != QTime(0, 0))
        text += QLatin1Char(' ') + dt.time().toString(QStringLiteral("H:mm:ss"));
    return text;
}

std::optional<double> DecodeString(const QString& input, const QLocale& locale) {
    const QString text = input.simplified();
    if (text.isEmpty())
        return std::nullopt;

    // The first format that fits wins, so the order settles ambiguous dates. Unless the locale's
    // format fits, 3/4/2020 is read as 3 April, while 3/25/2020 fails as day/month and is taken by
    // the month-first format.
    QStringList dateFormats{locale.dateFormat(QLocale::ShortFormat),
                            QStringLiteral("d-M-yyyy"),
                            QStringLiteral("d/M/yyyy"),
                            QStringLiteral("d.M.yyyy"),
                            QStringLiteral("M/d/yyyy"),
                            QStringLiteral("yyyy-M-d"),
                            QStringLiteral("d-M-yy"),
                            QStringLiteral("d/M/yy")};
    const QStringList timeFormats{QStringLiteral("H:mm:ss"), QStringLiteral("H:mm"),
                                  QStringLiteral("h:mm:ss AP"), QStringLiteral("h:mm AP"),
                                  locale.timeFormat(QLocale::ShortFormat)};

    // Only the first blank separates date from time, so "2:30 PM" stays whole in rest.
    const qsizetype space = text.indexOf(QLatin1Char(' '));
    const QString first = space < 0 ? text : text.left(space);
    const QString rest = space < 0 ? QString() : text.mid(space + 1);

    auto parseTime = [&](const QString& t) -> std::optional<QTime> {
        for (const auto& f : timeFormats) {
            const QTime time = QTime::fromString(t, f);
            if (time.isValid())
                return time;
        }
        return std::nullopt;
    };

    for (const auto& f : dateFormats) {
        QDate date = QDate::fromString(first, f);
        if (!date.isValid())
            continue;
        // Qt reads two-digit years as 19xx. Here 00 to 49 move to 2000 to 2049, and 50 to 99 stay
        // in the 1900s.
        if (f.count(QLatin1Char('y')) == 2 && date.year() < 1950)
            date = date.addYears(100);
        if (rest.isEmpty())
            return FromDateTime(QDateTime(date, QTime(0, 0)));
        // When the time cannot be read, the date is not returned without it: the loop goes on to
        // the other formats.
        if (const auto time = parseTime(rest))
            return FromDateTime(QDateTime(date, *time));
    }
    // A time alone is a time on the epoch day.
    if (const auto time = parseTime(text))
        return time->msecsSinceStartOfDay() / msPerDay;
    return std::nullopt;
}

std::optional<double> Decode(const QString& text, const QLocale& locale) {
    // One character that is no hex digit, such as a date's separator, settles the notation. Empty
    // text passes the loop and is refused by DecodeFloat for its length, as is a bare "20200101".
    for (QChar c : text) {
        if (!isHexDigit(c))
            return DecodeString(text, locale);
    }
    return DecodeFloat(text);
}

}  // namespace DateTimeCodec
