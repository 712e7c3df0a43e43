#include "store/DateTimeNumber.h"

#include "messages/Failure.h"
#include "platform/Clock.h"

#include <charconv>
#include <cmath>
#include <cstdio>
#include <limits>

namespace {

constexpr qint64 MsPerDay = 86400000;
const QDate Epoch(1899, 12, 30);

Failure floatFailure(const QString &text)
{
    return Failure(QStringLiteral("'%1' is not a valid floating point value").arg(text));
}

Failure intFailure(const QString &text)
{
    return Failure(QStringLiteral("'%1' is not a valid integer value").arg(text));
}

bool isDigit(QChar c)
{
    return c >= QLatin1Char('0') && c <= QLatin1Char('9');
}

int hexValue(QChar c)
{
    const char16_t u = c.unicode();
    if (u >= u'0' && u <= u'9')
        return u - u'0';
    if (u >= u'a' && u <= u'f')
        return u - u'a' + 10;
    if (u >= u'A' && u <= u'F')
        return u - u'A' + 10;
    return -1;
}

} // namespace

QString LongTimeFormat(const QLocale &locale)
{
    // Drops the time-zone part ("t" outside quotes) and the blanks next to it.
    const QString format = locale.timeFormat(QLocale::LongFormat);
    QString out;
    bool quoted = false;
    for (qsizetype i = 0; i < format.size(); ++i) {
        const QChar c = format[i];
        if (c == QLatin1Char('\''))
            quoted = !quoted;
        if (quoted || c != QLatin1Char('t')) {
            out += c;
            continue;
        }
        while (!out.isEmpty() && out.back().isSpace())
            out.chop(1);
        while (i + 1 < format.size() && format[i + 1] == QLatin1Char('t'))
            ++i;
        if (out.isEmpty())
            while (i + 1 < format.size() && format[i + 1].isSpace())
                ++i;
    }
    return out.trimmed();
}

double DateTimeToNumber(const QDateTime &dateTime)
{
    if (!dateTime.isValid())
        return 0;
    const QDateTime local = dateTime.toLocalTime();
    const double day = double(Epoch.daysTo(local.date()));
    const double fraction = double(local.time().msecsSinceStartOfDay()) / double(MsPerDay);
    // Before the epoch the whole part counts the day back and the fraction still runs
    // forward within that day: -1.25 is 29 December 1899, 06:00.
    return day < 0 ? day - fraction : day + fraction;
}

QDateTime NumberToDateTime(double days)
{
    // About 27,000 years either way is far beyond any date the program handles.
    if (!std::isfinite(days) || std::fabs(days) > 1e7)
        return QDateTime();
    const double whole = std::trunc(days);
    qint64 ms = std::llround(std::fabs(days - whole) * double(MsPerDay));
    QDate date = Epoch.addDays(qint64(whole));
    if (ms >= MsPerDay) {
        date = date.addDays(1);
        ms -= MsPerDay;
    }
    return QDateTime(date, QTime::fromMSecsSinceStartOfDay(int(ms)));
}

double Now()
{
    return DateTimeToNumber(Clock::now());
}

QChar UserDecimalSeparator()
{
    const QString point = QLocale::system().decimalPoint();
    return point.size() == 1 ? point.front() : QLatin1Char('.');
}

QString FormatFloat(double value, QChar decimalSeparator)
{
    if (std::isnan(value))
        return QStringLiteral("NAN");
    if (std::isinf(value))
        return value < 0 ? QStringLiteral("-INF") : QStringLiteral("INF");
    if (value == 0)
        return QStringLiteral("0");

    // 15 significant digits, rounded by the C library: "d.dddddddddddddde[+-]xx".
    char buffer[40];
    std::snprintf(buffer, sizeof buffer, "%.14e", std::fabs(value));
    const QByteArray scientific(buffer);
    const qsizetype e = scientific.indexOf('e');
    QByteArray digits = scientific.left(1) + scientific.mid(2, e - 2);
    const int exponent = scientific.mid(e + 1).toInt();
    while (digits.size() > 1 && digits.endsWith('0'))
        digits.chop(1);

    QString out = value < 0 ? QStringLiteral("-") : QString();
    if (exponent >= -4 && exponent < 15) {
        if (exponent < 0) {
            out += QLatin1Char('0') + decimalSeparator + QString(-exponent - 1, QLatin1Char('0')) +
                   QLatin1String(digits);
        } else if (digits.size() <= exponent + 1) {
            out += QLatin1String(digits) + QString(exponent + 1 - digits.size(), QLatin1Char('0'));
        } else {
            out += QLatin1String(digits.left(exponent + 1)) + decimalSeparator +
                   QLatin1String(digits.mid(exponent + 1));
        }
    } else {
        out += QLatin1Char(digits[0]);
        if (digits.size() > 1)
            out += decimalSeparator + QLatin1String(digits.mid(1));
        out += QLatin1Char('E') + QString::number(exponent);
    }
    return out;
}

bool TryParseFloat(const QString &text, double *value, QChar decimalSeparator)
{
    // blanks [sign] digits [separator digits] [E [sign] digits] blanks, with at least one
    // digit before the exponent; rewritten with a full stop for the standard reader.
    // Any number worth reading fits the buffer; a longer text is no number.
    char plain[128];
    size_t used = 0;
    const auto put = [&](QChar c) {
        if (used < sizeof plain)
            plain[used] = char(c.unicode());
        ++used;
    };
    qsizetype i = 0;
    const qsizetype n = text.size();
    while (i < n && text[i] == QLatin1Char(' '))
        ++i;
    if (i < n && text[i] == QLatin1Char('-'))
        put(text[i++]);
    else if (i < n && text[i] == QLatin1Char('+'))
        ++i; // std::from_chars takes no leading plus sign
    int mantissaDigits = 0;
    for (; i < n && isDigit(text[i]); ++i, ++mantissaDigits)
        put(text[i]);
    if (i < n && text[i] == decimalSeparator) {
        put(QLatin1Char('.'));
        for (++i; i < n && isDigit(text[i]); ++i, ++mantissaDigits)
            put(text[i]);
    }
    if (mantissaDigits == 0)
        return false;
    bool negativeExponent = false;
    if (i < n && (text[i] == QLatin1Char('e') || text[i] == QLatin1Char('E'))) {
        put(QLatin1Char('e'));
        ++i;
        if (i < n && (text[i] == QLatin1Char('+') || text[i] == QLatin1Char('-'))) {
            negativeExponent = text[i] == QLatin1Char('-');
            put(text[i++]);
        }
        int exponentDigits = 0;
        for (; i < n && isDigit(text[i]); ++i, ++exponentDigits)
            put(text[i]);
        if (exponentDigits == 0)
            return false;
    }
    while (i < n && text[i] == QLatin1Char(' '))
        ++i;
    if (i != n || used > sizeof plain)
        return false;
    // std::from_chars ignores the C locale.
    double result = 0;
    const auto [end, error] = std::from_chars(plain, plain + used, result);
    if (error == std::errc::result_out_of_range && negativeExponent)
        result = plain[0] == '-' ? -0.0 : 0.0; // too small: underflow to zero
    else if (error != std::errc() || end != plain + used || !std::isfinite(result))
        return false;
    *value = result;
    return true;
}

double ParseFloat(const QString &text, QChar decimalSeparator)
{
    double value = 0;
    if (!TryParseFloat(text, &value, decimalSeparator))
        throw floatFailure(text);
    return value;
}

namespace {

char16_t unit(QChar c)
{
    return c.unicode();
}

char16_t unit(char c)
{
    return uchar(c);
}

// Shared by the text and the UTF-8 reader: anything that is not ASCII fails either way.
template <typename Char> bool parseInt(const Char *text, qsizetype n, qint32 *value)
{
    qsizetype i = 0;
    while (i < n && unit(text[i]) == u' ')
        ++i;
    bool negative = false;
    if (i < n && (unit(text[i]) == u'+' || unit(text[i]) == u'-'))
        negative = unit(text[i++]) == u'-';

    qint64 magnitude = 0;
    if (i < n &&
        (unit(text[i]) == u'$' || (unit(text[i]) == u'0' && i + 1 < n &&
                                   (unit(text[i + 1]) == u'x' || unit(text[i + 1]) == u'X')))) {
        // Hexadecimal gives the 32-bit pattern: "$FFFFFFFF" is -1, more than 32 bits fail.
        i += unit(text[i]) == u'$' ? 1 : 2;
        if (i == n)
            return false;
        quint64 bits = 0;
        for (; i < n; ++i) {
            const int digit = hexValue(QChar(unit(text[i])));
            if (digit < 0)
                return false;
            bits = bits * 16 + quint64(digit);
            if (bits > 0xFFFFFFFFu)
                return false;
        }
        magnitude = qint64(qint32(quint32(bits)));
    } else {
        if (i == n)
            return false;
        for (; i < n; ++i) {
            const char16_t u = unit(text[i]);
            if (u < u'0' || u > u'9')
                return false;
            magnitude = magnitude * 10 + (u - u'0');
            if (magnitude > qint64(std::numeric_limits<qint32>::max()) + 1)
                return false;
        }
    }
    const qint64 result = negative ? -magnitude : magnitude;
    if (result < std::numeric_limits<qint32>::min() || result > std::numeric_limits<qint32>::max())
        return false;
    *value = qint32(result);
    return true;
}

} // namespace

bool TryParseInt(const QString &text, qint32 *value)
{
    return parseInt(text.constData(), text.size(), value);
}

bool TryParseInt(QByteArrayView utf8, qint32 *value)
{
    return parseInt(utf8.data(), utf8.size(), value);
}

qint32 ParseInt(const QString &text)
{
    qint32 value = 0;
    if (!TryParseInt(text, &value))
        throw intFailure(text);
    return value;
}

QString DateTimeText(double days, const QLocale &locale)
{
    const QDateTime dateTime = NumberToDateTime(days);
    QString text = locale.toString(dateTime.date(), QLocale::ShortFormat);
    const QTime time = dateTime.time();
    if (time.hour() != 0 || time.minute() != 0 || time.second() != 0)
        text += QLatin1Char(' ') + locale.toString(time, LongTimeFormat(locale));
    return text;
}
