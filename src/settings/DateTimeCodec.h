// Date-time values of the settings file: a day count with fraction from 30 December 1899,
// written as the 10 bytes of an 80-bit extended float (20 hex digits) or, in older files,
// as date and time text in the user's locale.
#pragma once

#include <QDateTime>
#include <QLocale>
#include <QString>
#include <optional>

namespace DateTimeCodec {

// 20 upper-case hex digits: the extended float's bytes in little-endian memory order.
QString EncodeFloat(double days);
// Reads the first 20 hex digits; nullopt for fewer digits or a value that is no number.
std::optional<double> DecodeFloat(const QString& text);

QString EncodeString(double days, const QLocale& locale = QLocale::system());
std::optional<double> DecodeString(const QString& text, const QLocale& locale = QLocale::system());

// The reading rule of the file: hex digits only -> float notation, anything else -> string
// notation; nullopt when neither fits.
std::optional<double> Decode(const QString& text, const QLocale& locale = QLocale::system());

double FromDateTime(const QDateTime& dateTime);
// Invalid outside the years 1 to 9999 (and for not-a-number); EncodeString then gives "".
QDateTime ToDateTime(double days);
double Now();

}  // namespace DateTimeCodec
