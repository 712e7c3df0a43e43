// The settings file: whatever it holds, a value written reads back, and a value read and
// written back leaves the file as it was, byte for byte.
#include "FuzzSupport.h"

#include "platform/ProfileFile.h"

#include <QFile>

namespace {

QByteArray fileBytes(const QString &path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        std::abort();
    return file.readAll();
}

void writeFile(const QString &path, const QByteArray &content)
{
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate) ||
        file.write(content) != content.size())
        std::abort();
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    // The file's bytes, then after a marker the value to write.
    const QByteArray input = bytes(data, size);
    const qsizetype marker = input.indexOf(QByteArray("\0\0", 2));
    const QByteArray content = marker < 0 ? input : input.left(marker);
    const QString value = QString::fromUtf8(marker < 0 ? QByteArray() : input.mid(marker + 2));
    const QString path = fuzzFolder() + QStringLiteral("/karvel.ini");

    // Read and written back, every key the program uses leaves the file untouched.
    writeFile(path, content);
    {
        ProfileFile ini(path);
        const QString keys[][2] = {{u"Window"_qs, u"Left"_qs},
                                   {u"Title"_qs, u"Backgound"_qs},
                                   {u"Remind"_qs, u"SoundFile"_qs}};
        for (const auto &[section, key] : keys) {
            const QString read = ini.readString(section, key, u"\x01"_qs);
            if (read != u"\x01"_qs)
                ini.writeString(section, key, read);
        }
        ini.save();
        FUZZ_CHECK(fileBytes(path) == content, "a value written back changed the file");
    }

    // A value written reads back: line breaks become blanks, and at most 2047 characters
    // are read.
    {
        ProfileFile ini(path);
        ini.writeString(u"Remind"_qs, u"SoundFile"_qs, value);
        ini.save();
    }
    QString expected = value;
    expected.replace(QLatin1Char('\r'), QLatin1Char(' '))
        .replace(QLatin1Char('\n'), QLatin1Char(' '));
    if (expected.size() > 2047)
        expected.truncate(expected.at(2046).isHighSurrogate() ? 2046 : 2047);
    const ProfileFile reread(path);
    const QString back = reread.readString(u"Remind"_qs, u"SoundFile"_qs, u"\x01"_qs);
    FUZZ_CHECK(back == expected, "wrote '%s', read '%s'", qPrintable(value), qPrintable(back));
    return 0;
}
