#include "store/CommaText.h"

namespace {

bool isBlankOrControl(char c)
{
    return uchar(c) >= 1 && uchar(c) <= 32;
}

bool needsQuotes(const QByteArray &line)
{
    for (char c : line)
        if (isBlankOrControl(c) || c == '"' || c == ',')
            return true;
    return false;
}

// Length in bytes of the last UTF-8 character of a non-empty text.
qsizetype lastCharLength(const QByteArray &text)
{
    qsizetype start = text.size() - 1;
    while (start > 0 && text.size() - start < 4 && (uchar(text[start]) & 0xC0) == 0x80)
        --start;
    const uchar lead = uchar(text[start]);
    const qsizetype expected = lead >= 0xF0 ? 4 : lead >= 0xE0 ? 3 : lead >= 0xC0 ? 2 : 1;
    return expected == text.size() - start ? expected : 1;
}

} // namespace

QByteArray EncodeCommaText(const QList<QByteArray> &lines)
{
    if (lines.size() == 1 && lines.front().isEmpty())
        return QByteArrayLiteral("\"\"");
    QByteArray out;
    for (qsizetype i = 0; i < lines.size(); ++i) {
        if (i > 0)
            out += ',';
        const QByteArray &line = lines[i];
        if (needsQuotes(line)) {
            out += '"';
            for (char c : line) {
                if (c == '"')
                    out += '"';
                out += c;
            }
            out += '"';
        } else {
            out += line;
        }
    }
    return out;
}

QList<QByteArray> DecodeCommaText(const QByteArray &input)
{
    // A NUL byte ends the text: without this, a NUL would be an empty unquoted item that
    // is never skipped, and reading would never end.
    const qsizetype nul = input.indexOf('\0');
    const QByteArray text = nul < 0 ? input : input.left(nul);
    const qsizetype n = text.size();

    QList<QByteArray> lines;
    qsizetype p = 0;
    auto skipBlanks = [&] {
        while (p < n && isBlankOrControl(text[p]))
            ++p;
    };
    skipBlanks();
    while (p < n) {
        QByteArray item;
        if (text[p] == '"') {
            ++p;
            bool closed = false;
            while (p < n) {
                if (text[p] == '"') {
                    if (p + 1 < n && text[p + 1] == '"') {
                        item += '"';
                        p += 2;
                        continue;
                    }
                    ++p;
                    closed = true;
                    break;
                }
                item += text[p++];
            }
            // An unclosed quote (a text cut inside a quoted line) loses its last character,
            // the whole of it, so no half of a multi-byte character is left behind.
            if (!closed && !item.isEmpty())
                item.chop(lastCharLength(item));
        } else {
            const qsizetype start = p;
            while (p < n && uchar(text[p]) > 32 && text[p] != ',')
                ++p;
            item = text.mid(start, p - start);
        }
        lines.append(item);
        skipBlanks();
        if (p < n && text[p] == ',') {
            if (p == n - 1)
                lines.append(QByteArray());
            ++p;
            skipBlanks();
        }
    }
    return lines;
}
