#include "store/DateTimeNumber.h"

#include "messages/Failure.h"
#include "platform/Clock.h"

#include <QCoreApplication>

#include <algorithm>
#include <charconv>
#include <cmath>
#include <limits>
#include <string>

namespace {

constexpr qint64 MsPerDay = 86400000;
const QDate Epoch(1899, 12, 30);

Failure floatFailure(const QString &text)
{
    return Failure(
        QCoreApplication::translate("TaskFile", "'%1' is not a valid floating point value")
            .arg(text));
}

Failure intFailure(const QString &text)
{
    return Failure(
        QCoreApplication::translate("TaskFile", "'%1' is not a valid integer value").arg(text));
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

namespace {

// The exact decimal expansion of a finite, positive double: its significant digits and the
// power of ten of the first one. A double has at most 767 significant digits.
struct ExactDecimal {
    char digits[800];
    int count = 0;
    int exponent = 0;
};

void expand(double magnitude, ExactDecimal *out)
{
    char text[sizeof out->digits + 16];
    const auto result =
        std::to_chars(text, text + sizeof text, magnitude, std::chars_format::scientific, 766);
    const char *e = std::find(text, result.ptr, 'e');
    out->count = 0;
    for (const char *c = text; c != e; ++c)
        if (*c != '.')
            out->digits[out->count++] = *c;
    while (out->count > 1 && out->digits[out->count - 1] == '0')
        --out->count;
    std::from_chars(e + (e[1] == '+' ? 2 : 1), result.ptr, out->exponent);
}

// The first `precision` digits of the expansion rounded half away from zero: the dropped
// part is at least a half exactly when its first digit is 5 or more. Trailing zeros are
// dropped; a carry out of the first digit raises *exponent.
QByteArray roundedDigits(const ExactDecimal &exact, int precision, int *exponent)
{
    *exponent = exact.exponent;
    QByteArray digits(exact.digits, std::min(exact.count, precision));
    if (exact.count > precision && exact.digits[precision] >= '5') {
        qsizetype i = digits.size() - 1;
        while (i >= 0 && digits[i] == '9')
            digits[i--] = '0';
        if (i >= 0) {
            ++digits[i];
        } else {
            digits.prepend('1');
            digits.chop(1);
            ++*exponent;
        }
    }
    while (digits.size() > 1 && digits.endsWith('0'))
        digits.chop(1);
    return digits;
}

QString composeFloat(bool negative, const QByteArray &digits, int exponent, bool plain,
                     QChar decimalSeparator)
{
    QString out = negative ? QStringLiteral("-") : QString();
    if (plain) {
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

} // namespace

QString FormatFloat(double value, QChar decimalSeparator)
{
    if (std::isnan(value))
        return QStringLiteral("NAN");
    if (std::isinf(value))
        return value < 0 ? QStringLiteral("-INF") : QStringLiteral("INF");
    if (value == 0)
        return QStringLiteral("0");

    ExactDecimal exact;
    expand(std::fabs(value), &exact);
    // The form follows the value itself, not its rounded digits: 999999999999999.9 is below
    // 1E15 and stays plain although it rounds to sixteen digits.
    const bool plain = exact.exponent >= -4 && exact.exponent < 15;
    // Fifteen digits read back as the nearest double, except just below the largest double,
    // where the rounded-up text lies beyond it: more digits then, up to the seventeen that
    // always read back exactly.
    for (int precision = 15;; ++precision) {
        int exponent = 0;
        const QByteArray digits = roundedDigits(exact, precision, &exponent);
        const QString text = composeFloat(value < 0, digits, exponent, plain, decimalSeparator);
        double back = 0;
        if (precision == 17 || exponent < 308 || TryParseFloat(text, &back, decimalSeparator))
            return text;
    }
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

// blanks [sign] digits [separator digits] [E [sign] digits] blanks, with at least one digit
// before the exponent, rewritten with a full stop for the standard reader. Shared by the text
// and the UTF-8 reader: a separator or digit that is not ASCII never matches a UTF-8 byte.
template <typename Char>
bool parseFloat(const Char *text, qsizetype n, double *value, char16_t separator)
{
    // Numbers of any length are read; the usual ones fit the buffer on the stack.
    char small[64];
    std::string large;
    char *plain = small;
    qsizetype used = 0;
    const auto put = [&](char c) {
        if (plain == small && used == qsizetype(sizeof small)) {
            large.assign(small, sizeof small);
            large.resize(size_t(n) + 2);
            plain = large.data();
        }
        plain[used++] = c;
    };
    const auto isDigitAt = [&](qsizetype i) {
        return unit(text[i]) >= u'0' && unit(text[i]) <= u'9';
    };
    // The power of ten of the first significant digit, to tell an underflow from an overflow
    // when the standard reader reports the value out of range.
    qint64 integerDigits = 0; // after leading zeros
    qint64 fractionZeros = 0; // before the first significant digit, while no integer digit
    bool significant = false;
    qint64 exponentValue = 0;
    bool negativeExponent = false;

    qsizetype i = 0;
    while (i < n && unit(text[i]) == u' ')
        ++i;
    if (i < n && unit(text[i]) == u'-') {
        put('-');
        ++i;
    } else if (i < n && unit(text[i]) == u'+') {
        ++i; // std::from_chars takes no leading plus sign
    }
    int mantissaDigits = 0;
    for (; i < n && isDigitAt(i); ++i, ++mantissaDigits) {
        significant = significant || unit(text[i]) != u'0';
        integerDigits += significant ? 1 : 0;
        put(char(unit(text[i])));
    }
    if (i < n && unit(text[i]) == separator) {
        put('.');
        for (++i; i < n && isDigitAt(i); ++i, ++mantissaDigits) {
            significant = significant || unit(text[i]) != u'0';
            fractionZeros += significant ? 0 : 1;
            put(char(unit(text[i])));
        }
    }
    if (mantissaDigits == 0)
        return false;
    if (i < n && (unit(text[i]) == u'e' || unit(text[i]) == u'E')) {
        put('e');
        ++i;
        if (i < n && (unit(text[i]) == u'+' || unit(text[i]) == u'-')) {
            negativeExponent = unit(text[i]) == u'-';
            put(char(unit(text[i++])));
        }
        int exponentDigits = 0;
        for (; i < n && isDigitAt(i); ++i, ++exponentDigits) {
            exponentValue = std::min<qint64>(exponentValue * 10 + (unit(text[i]) - u'0'), 1 << 30);
            put(char(unit(text[i])));
        }
        if (exponentDigits == 0)
            return false;
    }
    while (i < n && unit(text[i]) == u' ')
        ++i;
    if (i != n)
        return false;
    // std::from_chars ignores the C locale.
    double result = 0;
    const auto [end, error] = std::from_chars(plain, plain + used, result);
    if (error == std::errc::result_out_of_range) {
        const qint64 magnitude = (integerDigits > 0 ? integerDigits - 1 : -fractionZeros - 1) +
                                 (negativeExponent ? -exponentValue : exponentValue);
        if (magnitude >= 0)
            return false;                      // beyond the largest double
        result = plain[0] == '-' ? -0.0 : 0.0; // too small: underflow to zero
    } else if (error != std::errc() || end != plain + used || !std::isfinite(result)) {
        return false;
    }
    *value = result;
    return true;
}

} // namespace

bool TryParseFloat(const QString &text, double *value, QChar decimalSeparator)
{
    return parseFloat(text.constData(), text.size(), value, decimalSeparator.unicode());
}

bool TryParseFloat(QByteArrayView utf8, double *value, QChar decimalSeparator)
{
    // A separator beyond ASCII could match part of another character's bytes.
    if (decimalSeparator.unicode() >= 0x80)
        return TryParseFloat(QString::fromUtf8(utf8), value, decimalSeparator);
    return parseFloat(utf8.data(), utf8.size(), value, decimalSeparator.unicode());
}

double ParseFloat(const QString &text, QChar decimalSeparator)
{
    double value = 0;
    if (!TryParseFloat(text, &value, decimalSeparator))
        throw floatFailure(text);
    return value;
}

namespace {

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
    if (i < n && (unit(text[i]) == u'$' ||
                  (unit(text[i]) == u'0' && i + 1 < n && unit(text[i + 1]) == u'x'))) {
        // Hexadecimal gives the 32-bit pattern, "$FFFFFFFF" being -1, and a minus sign negates
        // the pattern: "-$80000000" is the smallest value. More than 32 bits fail.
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
        const quint32 pattern = negative ? 0u - quint32(bits) : quint32(bits);
        *value = qint32(pattern);
        return true;
    }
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
