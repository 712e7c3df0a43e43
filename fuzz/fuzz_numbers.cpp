// Numbers: every double is written as text that reads back to it (or the nearest double), and
// whatever text is read agrees with the C library's reader.
#include "FuzzSupport.h"

#include "store/DateTimeNumber.h"

#include <bit>
#include <clocale>
#include <cmath>
#include <cstring>
#include <locale.h>

namespace {

// Made once and kept for the whole run, so that strtod_l reads a full stop as the separator
// whatever locale the process has.
locale_t cLocale()
{
    static const locale_t locale = newlocale(LC_ALL_MASK, "C", nullptr);
    return locale;
}

void checkRoundTrip(double value, QChar separator)
{
    const QString text = FormatFloat(value, separator);
    double back = 0;
    FUZZ_CHECK(TryParseFloat(text, &back, separator), "'%s' does not read back", qPrintable(text));
    // The tolerance is a relative error of about 5e-15 plus one rounding step. 5e-324, the
    // smallest positive double, keeps the bound above zero when the value is 0. For example,
    // 45000.5 may read back off by up to about 2.3e-10.
    const double bound = std::fabs(value) * (5e-15 + 1.2e-16) + 5e-324;
    FUZZ_CHECK(std::fabs(back - value) <= bound, "'%s' reads back as %.17g for %.17g",
               qPrintable(text), back, value);
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    // The first eight bytes are taken as a double's bits. NaN and the infinities are skipped, so
    // only finite values are round-tripped, with both separators.
    if (size >= 8) {
        double value = 0;
        std::memcpy(&value, data, 8);
        if (std::isfinite(value)) {
            checkRoundTrip(value, QLatin1Char('.'));
            checkRoundTrip(value, QLatin1Char(','));
        }
    }

    const QByteArray utf8 = bytes(data, size);
    const QString text = QString::fromUtf8(utf8);
    for (const QChar separator : {QLatin1Char('.'), QLatin1Char(',')}) {
        double fromText = 0;
        double fromBytes = 0;
        const bool textOk = TryParseFloat(text, &fromText, separator);
        const bool bytesOk = TryParseFloat(QByteArrayView(utf8), &fromBytes, separator);
        // Invalid UTF-8 turns into replacement characters in the text, so text and bytes are
        // compared only when decoding lost nothing.
        if (utf8 == text.toUtf8()) {
            FUZZ_CHECK(textOk == bytesOk && (!textOk || std::bit_cast<quint64>(fromText) ==
                                                            std::bit_cast<quint64>(fromBytes)),
                       "text and bytes disagree on '%s'", utf8.constData());
        }
        if (!textOk)
            continue;
        checkRoundTrip(fromText, separator);
        // The C library reads the same number, blanks dropped and the separator a full stop.
        QByteArray plain = text.trimmed().toUtf8();
        // strtod_l in the C locale reads only a full stop, so a comma separator is swapped for
        // one.
        if (separator != QLatin1Char('.'))
            plain.replace(',', '.');
        char *end = nullptr;
        // The whole trimmed text must be consumed, and the value must compare equal to the one
        // TryParseFloat gave.
        const double reference = strtod_l(plain.constData(), &end, cLocale());
        FUZZ_CHECK(end == plain.constData() + plain.size() && reference == fromText,
                   "'%s' reads as %.17g, the C library reads %.17g", utf8.constData(), fromText,
                   reference);
    }

    qint32 fromText = 0;
    qint32 fromBytes = 0;
    const bool textOk = TryParseInt(text, &fromText);
    const bool bytesOk = TryParseInt(QByteArrayView(utf8), &fromBytes);
    if (utf8 == text.toUtf8())
        FUZZ_CHECK(textOk == bytesOk && (!textOk || fromText == fromBytes),
                   "text and bytes disagree on '%s'", utf8.constData());
    // strtoll in base 10 stops at '$' or 'x', so accepted texts holding them are left out of the
    // comparison.
    if (textOk && !text.contains(QLatin1Char('$')) && !text.contains(QLatin1Char('x'))) {
        // Decimal: the C library reads the same value.
        const QByteArray plain = text.toUtf8();
        char *end = nullptr;
        const long long reference = strtoll(plain.constData(), &end, 10);
        FUZZ_CHECK(*end == '\0' && reference == fromText, "'%s' reads as %d, not %lld",
                   plain.constData(), fromText, reference);
    }
    return 0;
}
