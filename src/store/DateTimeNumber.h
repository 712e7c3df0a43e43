#pragma once

#include <QByteArrayView>
#include <QDateTime>
#include <QLocale>
#include <QString>

// Date-times are day numbers: days since 30 December 1899, local time, with the time of
// day as the fraction (0.25 is 06:00); 0 means "not set".

double DateTimeToNumber(const QDateTime &local);
QDateTime NumberToDateTime(double days);

// Clock::now() as a day number.
double Now();

// The user's decimal separator (from the system locale).
QChar UserDecimalSeparator();

// General format: 15 significant digits rounded half away from zero, trailing zeros dropped;
// plain for magnitudes from 0.0001 to below 1E15 (decided on the value, before rounding),
// else exponent form ("2E-5"). The text always reads back to the nearest double: where 15
// digits would round beyond the largest double, 16 or 17 are written.
QString FormatFloat(double value, QChar decimalSeparator = UserDecimalSeparator());

// Parses a number written with the given separator: blanks around it, a sign and an
// exponent accepted, any number of digits, rounded to the nearest double; a value beyond the
// largest double fails, one too small for the smallest reads as zero. Throws
// Failure("'%s' is not a valid floating point value").
double ParseFloat(const QString &text, QChar decimalSeparator = UserDecimalSeparator());
bool TryParseFloat(const QString &text, double *value,
                   QChar decimalSeparator = UserDecimalSeparator());
// The same, reading UTF-8 bytes without making a QString first.
bool TryParseFloat(QByteArrayView utf8, double *value,
                   QChar decimalSeparator = UserDecimalSeparator());

// Signed 32-bit integer: leading blanks, a sign, decimal digits or hexadecimal introduced by
// "$" or "0x" (lower-case x; the digits in either case). Hexadecimal is the 32-bit pattern, so
// "$FFFFFFFF" is -1, and a minus sign negates the pattern, so "-$80000000" is the smallest
// value; more than 32 bits, or a decimal value outside the 32-bit range, fails. Throws
// Failure("'%s' is not a valid integer value").
qint32 ParseInt(const QString &text);
bool TryParseInt(const QString &text, qint32 *value);
// The same, reading UTF-8 bytes without making a QString first.
bool TryParseInt(QByteArrayView utf8, qint32 *value);

// The locale's long time format without its time-zone part: hours, minutes, seconds and any
// AM/PM marker ("h:mm:ss AP t" gives "h:mm:ss AP").
QString LongTimeFormat(const QLocale &locale);

// The locale's short date and, unless the time is exactly midnight, a blank and its long
// time format (hours, minutes, seconds, no time zone).
QString DateTimeText(double days, const QLocale &locale = QLocale::system());
