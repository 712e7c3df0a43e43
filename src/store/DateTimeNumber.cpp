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
    QDateTime local(date, QTime::fromMSecsSinceStartOfDay(int(ms)));
    // A wall-clock time that the change to summer time skips (02:30 on that night): the first
    // whole minute after the gap, as the clock shows it then. Without this the time has no
    // instant at all, and a reminder there would never ring nor travel.
    const qint64 minute = ms / 60000;
    for (qint64 step = 1; !local.isValid() && date.isValid() && step <= 2 * 24 * 60; ++step) {
        const qint64 at = minute + step;
        local = QDateTime(date.addDays(at / (24 * 60)),
                          QTime::fromMSecsSinceStartOfDay(int(at % (24 * 60) * 60000)));
    }
    return local;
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

// The decimal digits of a finite, positive double: its significant digits and the power of
// ten of the first one. The exact expansion has at most 767 significant digits.
struct Decimal {
    char digits[800];
    int count = 0;
    int exponent = 0;
};

// The value's first `precision` + 1 significant digits, correctly rounded (exactly, when
// `precision` is 766).
void expand(double magnitude, int precision, Decimal *out)
{
    char text[sizeof out->digits + 16];
    const auto result = std::to_chars(text, text + sizeof text, magnitude,
                                      std::chars_format::scientific, precision);
    const char *e = std::find(text, result.ptr, 'e');
    out->count = 0;
    for (const char *c = text; c != e; ++c)
        if (*c != '.')
            out->digits[out->count++] = *c;
    while (out->count > 1 && out->digits[out->count - 1] == '0')
        --out->count;
    std::from_chars(e + (e[1] == '+' ? 2 : 1), result.ptr, out->exponent);
}

// Digits beyond the seventeenth a time is ever written with, so that rounding the value to
// them rarely decides how it rounds to 15, 16 or 17.
constexpr int ShortPrecision = 24;

// Whether the value's digits rounded to ShortPrecision + 1 may round otherwise to `precision`
// than its exact digits: when the digit after them is a 5 and all further ones are zero (a
// 4999... of the exact value may have been rounded up to it, or it is a tie), or when a carry
// ran through every digit (9.999... rounded to 10, which changes the power of ten the form
// follows). Elsewhere a carry into the digits kept rounds both the same way.
bool ambiguous(const Decimal &rounded, int precision)
{
    if (rounded.count == 1 && rounded.digits[0] == '1')
        return true;
    return rounded.count == precision + 1 && rounded.digits[precision] == '5';
}

// The first `precision` digits rounded half away from zero: the dropped part is at least a
// half exactly when its first digit is 5 or more. Trailing zeros are dropped; a carry out of
// the first digit raises *exponent.
int roundedDigits(const Decimal &decimal, int precision, char *digits, int *exponent)
{
    *exponent = decimal.exponent;
    int count = std::min(decimal.count, precision);
    std::copy(decimal.digits, decimal.digits + count, digits);
    if (decimal.count > precision && decimal.digits[precision] >= '5') {
        int i = count - 1;
        while (i >= 0 && digits[i] == '9')
            digits[i--] = '0';
        if (i >= 0) {
            ++digits[i];
        } else {
            digits[0] = '1';
            std::fill(digits + 1, digits + count, '0');
            ++*exponent;
        }
    }
    while (count > 1 && digits[count - 1] == '0')
        --count;
    return count;
}

QString composeFloat(bool negative, const char *digits, int count, int exponent, bool plain,
                     QChar decimalSeparator)
{
    // At most a sign, "0.", three zeros and 17 digits, or 17 digits, a separator and "E-324".
    QChar out[40];
    int n = 0;
    const auto put = [&](char c) { out[n++] = QLatin1Char(c); };
    if (negative)
        put('-');
    if (plain) {
        if (exponent < 0) {
            put('0');
            out[n++] = decimalSeparator;
            for (int i = 0; i < -exponent - 1; ++i)
                put('0');
            for (int i = 0; i < count; ++i)
                put(digits[i]);
        } else {
            for (int i = 0; i < std::max(count, exponent + 1); ++i) {
                if (i == exponent + 1)
                    out[n++] = decimalSeparator;
                put(i < count ? digits[i] : '0');
            }
        }
    } else {
        put(digits[0]);
        if (count > 1) {
            out[n++] = decimalSeparator;
            for (int i = 1; i < count; ++i)
                put(digits[i]);
        }
        put('E');
        char power[8];
        const auto end = std::to_chars(power, power + sizeof power, exponent).ptr;
        for (const char *c = power; c != end; ++c)
            put(*c);
    }
    return QString(out, n);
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

    // The digits rounded to 25 decide as the exact ones would, except where `ambiguous` says
    // otherwise: the exact expansion (2 to 3 us) is then made.
    Decimal decimal;
    expand(std::fabs(value), ShortPrecision, &decimal);
    bool exact = ambiguous(decimal, 15);
    if (exact)
        expand(std::fabs(value), 766, &decimal);
    // The form follows the value itself, not its rounded digits: 999999999999999.9 is below
    // 1E15 and stays plain although it rounds to sixteen digits.
    const bool plain = decimal.exponent >= -4 && decimal.exponent < 15;
    // Fifteen digits read back as the nearest double, except just below the largest double,
    // where the rounded-up text lies beyond it: more digits then, up to the seventeen that
    // always read back exactly.
    for (int precision = 15;; ++precision) {
        if (!exact && ambiguous(decimal, precision)) {
            expand(std::fabs(value), 766, &decimal);
            exact = true;
        }
        char digits[17];
        int exponent = 0;
        const int count = roundedDigits(decimal, precision, digits, &exponent);
        const QString text =
            composeFloat(value < 0, digits, count, exponent, plain, decimalSeparator);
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
    if (n + 2 > qsizetype(sizeof small)) {
        large.resize(size_t(n) + 2);
        plain = large.data();
    }
    qsizetype used = 0;
    const auto put = [&](char c) { plain[used++] = c; };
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
    // The time a task has not yet reached, in most of a file's fields.
    if (utf8.size() == 1 && utf8[0] == '0') {
        *value = 0;
        return true;
    }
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
