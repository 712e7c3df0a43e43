/*
 * Tests store/DateTimeNumber: day numbers, their text, and the strict readers. A day number counts
 * days from 1899-12-30 at local midnight. Its integer part picks the day and its fraction, taken
 * forward, gives the time. FormatFloat writes at most 15 significant digits, rounded half away
 * from zero, in plain form from 1E-4 up to below 1E15 and with an exponent otherwise. It writes up
 * to 17 digits only next to the largest double. TryParseFloat and TryParseInt accept a fixed
 * grammar, and ParseFloat and ParseInt throw Failure instead. Now reads Clock, whose source
 * cleanup resets after each test.
 */
#include "messages/Failure.h"
#include "platform/Clock.h"
#include "store/DateTimeNumber.h"

#include <QObject>
#include <QRandomGenerator>
#include <QTest>

#include <algorithm>
#include <bit>
#include <charconv>
#include <cmath>
#include <limits>

// Day numbers, their text form and the integer and floating-point readers.
class DateTimeNumberTest : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void cleanup();
    void dayNumbers_data();
    void dayNumbers();
    void milliseconds_surviveNumberAndText();
    void now_comesFromClock();
    void formatFloat_data();
    void formatFloat();
    void formatFloat_readsBackAcrossTheWholeRange();
    void formatFloat_givesTheExactValuesDigits();
    void parseFloat_data();
    void parseFloat();
    void parseInt_data();
    void parseInt();
    void failureMessages();
    void dateTimeText_data();
    void dateTimeText();
};

namespace {
// Builds a local date and time; the defaults give midnight.
QDateTime local(int y, int mo, int d, int h = 0, int mi = 0, int s = 0, int ms = 0)
{
    return QDateTime(QDate(y, mo, d), QTime(h, mi, s, ms));
}
} // namespace

// Runs after every test function, clearing the source set in now_comesFromClock so later tests do
// not see its fixed time.
void DateTimeNumberTest::cleanup()
{
    Clock::setSource({});
}

void DateTimeNumberTest::dayNumbers_data()
{
    QTest::addColumn<QDateTime>("dateTime");
    QTest::addColumn<double>("days");
    QTest::newRow("epoch") << local(1899, 12, 30) << 0.0;
    QTest::newRow("day one, 06:00") << local(1899, 12, 31, 6) << 1.25;
    // Day -1 is 1899-12-29, and the .25 is added forward to give 06:00. It does not count back
    // from midnight, which would give 18:00 on the 28th.
    QTest::newRow("day before epoch, 06:00") << local(1899, 12, 29, 6) << -1.25;
    QTest::newRow("day before epoch, midnight") << local(1899, 12, 29) << -1.0;
    QTest::newRow("epoch, 18:00") << local(1899, 12, 30, 18) << 0.75;
    // 2024-02-29 is day 45351; 18:00 adds 0.75.
    QTest::newRow("leap day 2024, 18:00") << local(2024, 2, 29, 18) << 45351.75;
}

void DateTimeNumberTest::dayNumbers()
{
    QFETCH(QDateTime, dateTime);
    QFETCH(double, days);
    QCOMPARE(DateTimeToNumber(dateTime), days);
    QCOMPARE(NumberToDateTime(days), dateTime);
}

void DateTimeNumberTest::milliseconds_surviveNumberAndText()
{
    // Times on both sides of the epoch, around 1970 and 2038, each with milliseconds that must
    // survive the number and the text with either separator.
    const QList<QDateTime> times = {
        local(2024, 2, 29, 13, 14, 15, 678), local(2099, 12, 31, 23, 59, 59, 999),
        local(1850, 6, 15, 13, 14, 15, 1),   local(1899, 12, 29, 23, 59, 59, 999),
        local(1970, 1, 1, 0, 0, 0, 1),       local(2038, 1, 19, 3, 14, 7, 500),
    };
    for (const QDateTime &t : times) {
        const double days = DateTimeToNumber(t);
        QCOMPARE(NumberToDateTime(days), t);
        for (QChar separator : {QLatin1Char('.'), QLatin1Char(',')})
            QCOMPARE(NumberToDateTime(ParseFloat(FormatFloat(days, separator), separator)), t);
    }
    // Just below the next day rounds to its midnight, before the epoch as well.
    QCOMPARE(NumberToDateTime(45351.9999999999), local(2024, 3, 1));
    QCOMPARE(NumberToDateTime(-1.9999999999), local(1899, 12, 30));
    QVERIFY(!NumberToDateTime(std::numeric_limits<double>::quiet_NaN()).isValid());
}

void DateTimeNumberTest::now_comesFromClock()
{
    // The fixed time matches the leap-day row of dayNumbers, so Now must give its number.
    Clock::setSource([] { return local(2024, 2, 29, 18); });
    QCOMPARE(Now(), 45351.75);
}

void DateTimeNumberTest::formatFloat_data()
{
    QTest::addColumn<double>("value");
    QTest::addColumn<QChar>("separator");
    QTest::addColumn<QString>("text");
    const QChar dot(u'.');
    const QChar comma(u',');
    QTest::newRow("zero") << 0.0 << dot << "0";
    // Negative zero is written without a sign.
    QTest::newRow("negative zero") << -0.0 << dot << "0";
    QTest::newRow("2.25") << 2.25 << dot << "2.25";
    QTest::newRow("2,25") << 2.25 << comma << "2,25";
    QTest::newRow("-1.25") << -1.25 << dot << "-1.25";
    QTest::newRow("whole") << 45351.0 << dot << "45351";
    QTest::newRow("hundred") << 100.0 << dot << "100";
    QTest::newRow("a third, 15 digits") << 1.0 / 3 << dot << "0.333333333333333";
    // 5 digits before the point and 10 after make 15; the 15th, an 8, rounds up to 9 because a 7
    // follows.
    QTest::newRow("rounded to 15th") << 45351.123456789876 << dot << "45351.1234567899";
    QTest::newRow("0.0001 fixed") << 0.0001 << dot << "0.0001";
    QTest::newRow("0.00012345 fixed") << 0.00012345 << dot << "0.00012345";
    // Below 1E-4, so exponent form, written with no plus sign or padding.
    QTest::newRow("0.00002 exponent") << 0.00002 << dot << "2E-5";
    QTest::newRow("-0.0000125 exponent") << -0.0000125 << comma << "-1,25E-5";
    QTest::newRow("below 1E15 fixed") << 999999999999999.0 << dot << "999999999999999";
    QTest::newRow("1E15 exponent") << 1e15 << dot << "1E15";
    // The form is chosen before rounding. This value is below 1E15 and stays plain even though it
    // rounds up to 1000000000000000.
    QTest::newRow("below 1E15 stays plain when rounded up")
        << 999999999999999.9 << dot << "1000000000000000";
    QTest::newRow("below 0.0001 keeps exponent when rounded up")
        << std::nextafter(0.0001, 0.0) << dot << "1E-4";
    // Exactly representable, with a 5 as the 16th digit and nothing after it, so the tie is
    // rounded up.
    QTest::newRow("tie rounds away from zero") << 123456789012344.5 << dot << "123456789012345";
    QTest::newRow("negative tie rounds away from zero")
        << -123456789012344.5 << dot << "-123456789012345";
    // Exactly representable and just under the tie, so the 15 digits are kept as they are.
    QTest::newRow("just below a tie rounds down")
        << 123456789012344.484375 << dot << "123456789012344";
    // Rounding at the 15th digit carries through every 9, giving "10" with the exponent raised by
    // one.
    QTest::newRow("carry through every digit") << 9.999999999999996 << dot << "10";
    QTest::newRow("largest double needs 17 digits")
        << std::numeric_limits<double>::max() << dot << "1.7976931348623157E308";
    QTest::newRow("16 digits where they read back")
        << 1.7976931348623151e308 << comma << "1,797693134862315E308";
    QTest::newRow("smallest subnormal")
        << std::numeric_limits<double>::denorm_min() << dot << "4.94065645841247E-324";
    QTest::newRow("large exponent") << 123456789012345678.0 << dot << "1.23456789012346E17";
    QTest::newRow("tiny") << 1.5e-300 << dot << "1.5E-300";
}

void DateTimeNumberTest::formatFloat()
{
    QFETCH(double, value);
    QFETCH(QChar, separator);
    QFETCH(QString, text);
    QCOMPARE(FormatFloat(value, separator), text);
}

void DateTimeNumberTest::formatFloat_readsBackAcrossTheWholeRange()
{
    // Random bit patterns cover every exponent and subnormals; random 15-digit decimals are
    // the values the file holds after one save. The seed is fixed so a failure repeats.
    QRandomGenerator random(20240229);
    // Returns an empty string when value formats and reads back within the bound, otherwise a
    // message. Passing stable also requires a second save to give the same double.
    const auto check = [](double value, QChar separator, bool stable) {
        const QString text = FormatFloat(value, separator);
        double back = 0;
        if (!TryParseFloat(text, &back, separator))
            return QStringLiteral("%1 does not read back").arg(text);
        // Rounding to 15 significant digits moves the value by at most half a unit in the
        // 15th digit (5E-15 of the value); reading adds at most half the gap between doubles.
        const double bound = std::fabs(value) * (5e-15 + 1.2e-16) + 5e-324;
        if (!(std::fabs(back - value) <= bound))
            return QStringLiteral("%1 reads back as %2 for %3")
                .arg(text, QString::number(back, 'g', 17), QString::number(value, 'g', 17));
        // A value read back keeps its value through every later save. (Next to the largest
        // double, a value written with 16 digits may take one more save to settle on 15.)
        double again = 0;
        if (stable &&
            (!TryParseFloat(FormatFloat(back, separator), &again, separator) || again != back))
            return QStringLiteral("%1 changes when saved again").arg(text);
        return QString();
    };
    for (int i = 0; i < 200000; ++i) {
        // Any 64 bits as a double; an all-ones exponent gives NaN or infinity, which are skipped.
        double value = std::bit_cast<double>(random.generate64());
        if (!std::isfinite(value))
            continue;
        // Odd and even passes alternate the two separators.
        const QString failure = check(value, i % 2 ? QLatin1Char(',') : QLatin1Char('.'), true);
        QVERIFY2(failure.isEmpty(), qPrintable(failure));
    }
    for (int i = 0; i < 100000; ++i) {
        // A random 15-significant-digit decimal with an exponent from -320 to 308. Once read, its
        // double must format and read back to exactly the same double.
        const QString decimal =
            QStringLiteral("%1.%2E%3")
                .arg(random.bounded(1, 10))
                .arg(random.generate64() % 100000000000000ull, 14, 10, QLatin1Char('0'))
                .arg(random.bounded(-320, 309));
        double value = 0;
        if (!TryParseFloat(decimal, &value, QLatin1Char('.')))
            continue; // beyond the largest double
        double back = 0;
        QVERIFY(TryParseFloat(FormatFloat(value, QLatin1Char('.')), &back, QLatin1Char('.')));
        QVERIFY2(back == value, qPrintable(decimal));
    }
    // Next to the largest double, where 15 digits would round beyond it.
    for (double value = std::numeric_limits<double>::max(), n = 0; n < 2000;
         ++n, value = std::nextafter(value, 0.0)) {
        const QString failure = check(-value, QLatin1Char('.'), false);
        QVERIFY2(failure.isEmpty(), qPrintable(failure));
    }
}

namespace {

// FormatFloat's rule applied to the exact decimal expansion of the value, every digit of it
// made: the text FormatFloat must give, byte for byte.
QString exactlyFormatted(double value, QChar separator)
{
    // 766 digits after the point give 767 significant digits, enough to write out any double
    // exactly, with room left for the point and the exponent.
    char text[900];
    const auto end = std::to_chars(text, text + sizeof text, std::fabs(value),
                                   std::chars_format::scientific, 766)
                         .ptr;
    // The digits before the 'e', without the point, form the exact digit string; the exponent
    // after it is read skipping any '+'.
    const char *e = std::find(text, end, 'e');
    QByteArray exact;
    for (const char *c = text; c != e; ++c)
        if (*c != '.')
            exact += *c;
    int exactExponent = 0;
    std::from_chars(e + (e[1] == '+' ? 2 : 1), end, exactExponent);
    // Chosen from the exact exponent before rounding, as the formatFloat rows near 1E15 and 1E-4
    // require.
    const bool plain = exactExponent >= -4 && exactExponent < 15;
    // Tries 15 digits first and only widens when the text would not read back, stopping at 17 at
    // most.
    for (int precision = 15;; ++precision) {
        // Half away from zero on the exact digits.
        QByteArray digits = exact.left(precision);
        int exponent = exactExponent;
        // exact[precision] is the first dropped digit; a 5 or more rounds the kept digits up,
        // since the sign is added separately.
        if (exact[precision] >= '5') {
            qsizetype i = digits.size() - 1;
            while (i >= 0 && digits[i] == '9')
                digits[i--] = '0';
            if (i >= 0) {
                ++digits[i];
            } else {
                // All nines: 9.999999999999996 gives fifteen 9s that all turn to 0, then "1" and
                // the zeros with exponent 0 raised to 1, written as "10".
                digits = '1' + digits.chopped(1);
                ++exponent;
            }
        }
        // Trailing zeros go but one digit always stays, so zero-like digit strings never become
        // empty.
        while (digits.size() > 1 && digits.endsWith('0'))
            digits.chop(1);
        QString out = value < 0 ? u"-"_qs : QString();
        const QString all = QString::fromLatin1(digits);
        if (!plain) {
            out += all.left(1) + (digits.size() > 1 ? separator + all.mid(1) : QString()) + u'E' +
                   QString::number(exponent);
        } else if (exponent < 0) {
            // For 0.00012345 the exponent is -4: "0", the separator, three zeros, then "12345".
            out += u'0' + QString(separator) + QString(-exponent - 1, u'0') + all;
        } else if (all.size() <= exponent + 1) {
            // Whole numbers: 100 has digits "1" and exponent 2, so two zeros are added.
            out += all + QString(exponent + 1 - all.size(), u'0');
        } else {
            // For 2.25 the exponent is 0, so one digit comes before the separator and "25" after
            // it.
            out += all.left(exponent + 1) + separator + all.mid(exponent + 1);
        }
        double back = 0;
        // More digits are tried only when the exponent is at least 308 and the text fails to read
        // back; 17 digits always stop the loop.
        if (precision == 17 || exponent < 308 || TryParseFloat(out, &back, separator))
            return out;
    }
}

} // namespace

// The digits come from a short correctly rounded expansion where it decides the rounding as the
// exact one would, and from the exact one elsewhere: either way the text is the exact value's.
void DateTimeNumberTest::formatFloat_givesTheExactValuesDigits()
{
    // A fixed seed, so a failing value comes back on every run.
    QRandomGenerator random(20261217);
    const auto same = [](double value) {
        return FormatFloat(value, u'.') == exactlyFormatted(value, u'.') &&
               FormatFloat(value, u',') == exactlyFormatted(value, u',');
    };
    for (int i = 0; i < 100000; ++i) {
        const double value = std::bit_cast<double>(random.generate64());
        // Zero is left out here; the formatFloat rows cover both its signs.
        if (std::isfinite(value) && value != 0)
            QVERIFY2(same(value), qPrintable(QString::number(value, 'g', 17)));
    }
    // Ties and near-ties at the 16th digit, powers of ten and what lies next to them, times of
    // day, and the largest doubles.
    QList<double> values;
    for (int i = 0; i < 20000; ++i) {
        // A 9-digit part times 1E6 plus a 6-digit part gives a 15-digit integer below 2^53. With
        // .5 added it is exact, so the 16th digit is a true tie, and its two neighbours sit just
        // either side of it.
        const double tie = double(random.bounded(100000000, 999999999)) * 1e6 +
                           double(random.bounded(0, 999999)) + 0.5;
        values << tie << std::nextafter(tie, 0.0) << std::nextafter(tie, 1e300);
        // A time of day at millisecond steps after day 45000, also scaled down by 1E12 and to a
        // random binary exponent.
        const double day = 45000 + double(random.bounded(0, 86400000)) / 86400000;
        values << day << day / 1e12 << std::ldexp(day, random.bounded(-1070, 1000));
    }
    // Each step multiplies the last double, so the values lie at or next to the powers of ten from
    // the subnormals up to 1E307, each with its two neighbours.
    for (double power = 1e-320; power < 1e308; power *= 10)
        values << power << std::nextafter(power, 0.0) << std::nextafter(power, 1e308);
    for (double value = std::numeric_limits<double>::max(), n = 0; n < 2000;
         ++n, value = std::nextafter(value, 0.0))
        values << value;
    for (double value : values)
        QVERIFY2(same(value) && same(-value), qPrintable(QString::number(value, 'g', 17)));
}

void DateTimeNumberTest::parseFloat_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<QChar>("separator");
    QTest::addColumn<bool>("ok");
    QTest::addColumn<double>("value");
    const QChar dot(u'.');
    const QChar comma(u',');
    QTest::newRow("plain") << "45351.75" << dot << true << 45351.75;
    QTest::newRow("comma") << "45351,75" << comma << true << 45351.75;
    QTest::newRow("blanks around") << "  2.25  " << dot << true << 2.25;
    QTest::newRow("signs and exponent") << "-1.5E+3" << dot << true << -1500.0;
    QTest::newRow("small exponent") << "2E-5" << dot << true << 0.00002;
    QTest::newRow("lower-case e") << "2,5e2" << comma << true << 250.0;
    QTest::newRow("no leading digit") << "+.5" << dot << true << 0.5;
    QTest::newRow("no fraction digits") << "5." << dot << true << 5.0;
    QTest::newRow("underflow to zero") << "1E-400" << dot << true << 0.0;
    QTest::newRow("subnormal") << "4.9E-320" << dot << true << 4.9e-320;
    // Leading zeros are read, however many; 128 of them still give 1.
    QTest::newRow("128 zeros then 1") << QString(128, u'0') + u'1' << dot << true << 1.0;
    // 300 threes are read to the nearest double, not cut off early.
    QTest::newRow("long fraction")
        << u"0,"_qs + QString(300, u'3') << comma << true << 0.3333333333333333;
    QTest::newRow("long digits, small exponent")
        << u'1' + QString(400, u'0') + u"E-400"_qs << dot << true << 1.0;
    QTest::newRow("underflow from long fraction")
        << u"0."_qs + QString(400, u'0') + u'1' << dot << true << 0.0;
    // A 401-digit integer overflows and fails, whereas underflow above gives 0 and succeeds.
    QTest::newRow("overflow from long integer") << u'1' + QString(400, u'0') << dot << false << 0.0;
    QTest::newRow("largest double, 17 digits")
        << "1.7976931348623157E308" << dot << true << std::numeric_limits<double>::max();
    QTest::newRow("empty") << "" << dot << false << 0.0;
    QTest::newRow("blank") << " " << dot << false << 0.0;
    // The separator must be exactly the one given: a comma where a full stop is expected fails,
    // and so does the reverse.
    QTest::newRow("other separator") << "45351,75" << dot << false << 0.0;
    QTest::newRow("full stop where comma") << "45351.75" << comma << false << 0.0;
    QTest::newRow("thousands separator") << "1,000.5" << dot << false << 0.0;
    QTest::newRow("two separators") << "1.2.3" << dot << false << 0.0;
    QTest::newRow("exponent without digits") << "1E" << dot << false << 0.0;
    QTest::newRow("only exponent") << "E5" << dot << false << 0.0;
    QTest::newRow("overflow") << "1E400" << dot << false << 0.0;
    // Special words and hexadecimal are not numbers here.
    QTest::newRow("NAN") << "NAN" << dot << false << 0.0;
    QTest::newRow("INF") << "INF" << dot << false << 0.0;
    QTest::newRow("-INF") << "-INF" << dot << false << 0.0;
    QTest::newRow("hexadecimal") << "0x10" << dot << false << 0.0;
    // Leading blanks are allowed, as in the "blanks around" row, but a tab is not.
    QTest::newRow("tab") << "\t1" << dot << false << 0.0;
}

void DateTimeNumberTest::parseFloat()
{
    QFETCH(QString, text);
    QFETCH(QChar, separator);
    QFETCH(bool, ok);
    QFETCH(double, value);
    // Starts at -99 and is checked only when parsing succeeds, so nothing is assumed about a
    // failed parse's output.
    double parsed = -99;
    QCOMPARE(TryParseFloat(text, &parsed, separator), ok);
    if (ok)
        QCOMPARE(parsed, value);
}

void DateTimeNumberTest::parseInt_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<bool>("ok");
    QTest::addColumn<int>("value");
    QTest::newRow("zero") << "0" << true << 0;
    QTest::newRow("leading blanks") << "  42" << true << 42;
    QTest::newRow("plus") << "+7" << true << 7;
    QTest::newRow("minus") << "-7" << true << -7;
    QTest::newRow("leading zeros") << "007" << true << 7;
    QTest::newRow("max") << "2147483647" << true << std::numeric_limits<int>::max();
    QTest::newRow("min") << "-2147483648" << true << std::numeric_limits<int>::min();
    // Hexadecimal is written with '$' or lower-case "0x"; upper-case "0X" is rejected below.
    QTest::newRow("$ hex") << "$FF" << true << 255;
    QTest::newRow("0x hex, lower case") << "0x1f" << true << 31;
    QTest::newRow("0x hex, mixed-case digits") << "0xaBc" << true << 0xABC;
    QTest::newRow("negative hex") << "-$10" << true << -16;
    // Hex digits are read as a 32-bit pattern, so $FFFFFFFF is -1 and $80000000 is the smallest
    // int.
    QTest::newRow("32-bit pattern") << "$FFFFFFFF" << true << -1;
    QTest::newRow("32-bit pattern, min") << "0x80000000" << true << std::numeric_limits<int>::min();
    QTest::newRow("empty") << "" << false << 0;
    QTest::newRow("blank") << " " << false << 0;
    QTest::newRow("sign only") << "-" << false << 0;
    QTest::newRow("above max") << "2147483648" << false << 0;
    QTest::newRow("below min") << "-2147483649" << false << 0;
    QTest::newRow("huge") << "99999999999999999999999" << false << 0;
    QTest::newRow("hex above 32 bits") << "$100000000" << false << 0;
    // The minus is applied to the pattern: -$80000000 stays the smallest int, and -$FFFFFFFF
    // negates -1 to give 1.
    QTest::newRow("min in $ hex") << "-$80000000" << true << std::numeric_limits<int>::min();
    QTest::newRow("min in 0x hex") << "-0x80000000" << true << std::numeric_limits<int>::min();
    QTest::newRow("negated pattern") << "-$FFFFFFFF" << true << 1;
    QTest::newRow("0X is no hex prefix") << "0X10" << false << 0;
    QTest::newRow("long run of zeros") << QString(200, u'0') + u"42"_qs << true << 42;
    // Leading blanks pass but a trailing blank fails, as does a blank between sign and digits.
    QTest::newRow("trailing blank") << "12 " << false << 0;
    QTest::newRow("blank after sign") << "- 5" << false << 0;
    QTest::newRow("fraction") << "1.0" << false << 0;
    QTest::newRow("$ alone") << "$" << false << 0;
    QTest::newRow("0x alone") << "0x" << false << 0;
    QTest::newRow("bad hex digit") << "$1G" << false << 0;
    QTest::newRow("non-ASCII digit") << QString::fromUtf8("\xD9\xA3") << false << 0;
}

void DateTimeNumberTest::parseInt()
{
    QFETCH(QString, text);
    QFETCH(bool, ok);
    QFETCH(int, value);
    qint32 parsed = -99;
    QCOMPARE(TryParseInt(text, &parsed), ok);
    if (ok)
        QCOMPARE(parsed, value);
    // The same text as UTF-8 bytes goes through the byte-view overload, which must agree with the
    // QString one.
    const QByteArray utf8 = text.toUtf8();
    parsed = -99;
    QCOMPARE(TryParseInt(QByteArrayView(utf8), &parsed), ok);
    if (ok)
        QCOMPARE(parsed, value);
}

void DateTimeNumberTest::failureMessages()
{
    // ParseInt and ParseFloat throw Failure, and its message quotes the text as given.
    try {
        ParseInt(QStringLiteral("12a"));
        QFAIL("no failure");
    } catch (const Failure &f) {
        QCOMPARE(f.message(), QStringLiteral("'12a' is not a valid integer value"));
    }
    try {
        ParseFloat(QStringLiteral("45351,75"), QLatin1Char('.'));
        QFAIL("no failure");
    } catch (const Failure &f) {
        QCOMPARE(f.message(), QStringLiteral("'45351,75' is not a valid floating point value"));
    }
    // On valid text the throwing readers return the value, with the separator passed through.
    QCOMPARE(ParseInt(QStringLiteral("-12")), -12);
    QCOMPARE(ParseFloat(QStringLiteral("1,5"), QLatin1Char(',')), 1.5);
}

void DateTimeNumberTest::dateTimeText_data()
{
    QTest::addColumn<QString>("locale");
    QTest::addColumn<double>("days");
    QTest::addColumn<QString>("text");
    // One second as a fraction of a day.
    const double second = 1.0 / 86400;
    QTest::newRow("en_US evening") << "en_US" << 45351.75 << "2/29/24 6:00:00 PM";
    QTest::newRow("de_DE evening") << "de_DE" << 45351.75 << "29.02.24 18:00:00";
    // A time of exactly midnight is left out and only the date is written.
    QTest::newRow("en_US midnight") << "en_US" << 45351.0 << "2/29/24";
    QTest::newRow("de_DE midnight") << "de_DE" << 45351.0 << "29.02.24";
    QTest::newRow("one second past midnight")
        << "en_US" << 45351.0 + second << "2/29/24 12:00:01 AM";
    // 0.4 s is below a whole second, so the text counts it as midnight and leaves the time out.
    QTest::newRow("milliseconds past midnight count as midnight")
        << "de_DE" << 45351.0 + 0.4 * second << "29.02.24";
    // The year is written with two digits, so 1899 reads as 99, and the time is 06:00 as in
    // dayNumbers.
    QTest::newRow("before the epoch") << "de_DE" << -1.25 << "29.12.99 06:00:00";
}

void DateTimeNumberTest::dateTimeText()
{
    QFETCH(QString, locale);
    QFETCH(double, days);
    QFETCH(QString, text);
    QCOMPARE(DateTimeText(days, QLocale(locale)), text);
}

QTEST_GUILESS_MAIN(DateTimeNumberTest)
#include "date_time_number_test.moc"
