#pragma once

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

// General format: at most 15 significant digits, trailing zeros dropped, exponent form
// ("2E-5") below 0.0001 and from 1E15 on.
QString FormatFloat(double value, QChar decimalSeparator = UserDecimalSeparator());

// Parses a number written with the given separator: blanks around it, a sign and an
// exponent accepted. Throws Failure("'%s' is not a valid floating point value").
double ParseFloat(const QString &text, QChar decimalSeparator = UserDecimalSeparator());
bool TryParseFloat(const QString &text, double *value,
                   QChar decimalSeparator = UserDecimalSeparator());

// Signed 32-bit integer: leading blanks, a sign, decimal digits or "$"/"0x" hexadecimal.
// Throws Failure("'%s' is not a valid integer value").
qint32 ParseInt(const QString &text);
bool TryParseInt(const QString &text, qint32 *value);

// The locale's short date and, unless the time is exactly midnight, a blank and its long
// time format (hours, minutes, seconds, no time zone).
QString DateTimeText(double days, const QLocale &locale = QLocale::system());
