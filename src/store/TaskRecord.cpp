#include "store/TaskRecord.h"

#include <QUtf8StringView>

QByteArray CutBytes(const QByteArray &bytes, int maxBytes)
{
    if (bytes.size() <= maxBytes)
        return bytes;
    // The locale's 8-bit encoding is UTF-8 (Qt 6 on Unix): step back over continuation
    // bytes so that the character straddling the limit is left out whole.
    qsizetype cut = maxBytes;
    for (int steps = 0; steps < 3 && cut > 0 && (uchar(bytes[cut]) & 0xC0) == 0x80; ++steps)
        --cut;
    if ((uchar(bytes[cut]) & 0xC0) == 0x80)
        cut = maxBytes; // not UTF-8 after all: plain byte cut
    return bytes.left(cut);
}

QByteArray ToAnsi(const QString &text, int maxBytes)
{
    // Every character takes at least one byte, so no more than maxBytes characters can fit;
    // keep a surrogate pair together.
    QString head = text.left(maxBytes);
    if (!head.isEmpty() && head.size() < text.size() && head.back().isHighSurrogate())
        head.chop(1);
    return CutBytes(head.toLocal8Bit(), maxBytes);
}

QByteArray Utf8ToAnsi(QByteArrayView utf8, int maxBytes)
{
#ifdef Q_OS_UNIX
    // The locale's 8-bit encoding is UTF-8: valid UTF-8 that fits is its own answer, unless
    // it starts with a byte-order mark, which QString::fromUtf8 drops.
    if (utf8.size() <= maxBytes && !utf8.startsWith("\xEF\xBB\xBF") &&
        QUtf8StringView(utf8.data(), utf8.size()).isValidUtf8())
        return utf8.toByteArray();
#endif
    return ToAnsi(QString::fromUtf8(utf8), maxBytes);
}

QString FromAnsi(const QByteArray &bytes)
{
    return QString::fromLocal8Bit(bytes);
}
