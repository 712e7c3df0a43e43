#include "platform/ProfileFile.h"

#include "messages/Failure.h"
#include "platform/Ascii.h"
#include "platform/AtomicFile.h"

#include <QFile>
#include <QFileInfo>

namespace {
constexpr qsizetype MaxValueLength = 2047;
const QByteArray Bom("\xEF\xBB\xBF");

QByteArray trimBlanks(QByteArray text)
{
    qsizetype begin = 0;
    qsizetype end = text.size();
    while (begin < end && (text.at(begin) == ' ' || text.at(begin) == '\t'))
        ++begin;
    while (end > begin && (text.at(end - 1) == ' ' || text.at(end - 1) == '\t'))
        --end;
    return text.mid(begin, end - begin);
}

bool sameName(const QByteArray &stored, const QString &wanted)
{
    return Ascii::equalsIgnoringCase(QString::fromUtf8(trimBlanks(stored)), wanted.trimmed());
}

// True for a section header line ("[Name]"), whose name then goes to `name`.
bool isSectionLine(const QByteArray &line, QByteArray *name = nullptr)
{
    const QByteArray text = trimBlanks(line);
    if (!text.startsWith('['))
        return false;
    if (name) {
        const qsizetype close = text.indexOf(']');
        *name = trimBlanks(close < 0 ? text.mid(1) : text.mid(1, close - 1));
    }
    return true;
}

bool isBlank(char c)
{
    return c == ' ' || c == '\t';
}

bool isQuotePair(const QByteArray &text)
{
    return text.size() >= 2 && (text.front() == '"' || text.front() == '\'') &&
           text.back() == text.front();
}

// The value of a key line as it reads: blanks around it dropped, then one pair of matching
// quotes, cut to MaxValueLength characters.
QString lineValue(const QByteArray &line)
{
    QByteArray raw = trimBlanks(line.mid(line.indexOf('=') + 1));
    if (isQuotePair(raw))
        raw = raw.mid(1, raw.size() - 2);
    QString value = QString::fromUtf8(raw);
    if (value.size() > MaxValueLength) {
        // Never leave half of a surrogate pair at the end.
        const bool splitsPair = value.at(MaxValueLength - 1).isHighSurrogate();
        value.truncate(MaxValueLength - (splitsPair ? 1 : 0));
    }
    return value;
}

// The text written after '=' for a value (without line breaks): quoted when reading would
// otherwise drop blanks at its ends or a pair of quotes around it.
QByteArray storedValue(const QString &value)
{
    const QByteArray bytes = value.toUtf8();
    const bool blankEnds = !bytes.isEmpty() && (isBlank(bytes.front()) || isBlank(bytes.back()));
    return blankEnds || isQuotePair(bytes) ? '"' + bytes + '"' : bytes;
}

// Comment lines and lines without '=' hold no key.
bool isKeyLine(const QByteArray &line)
{
    const QByteArray text = trimBlanks(line);
    return !text.startsWith(';') && !text.startsWith('[') && text.contains('=');
}
} // namespace

ProfileFile::ProfileFile(const QString &path) : m_path(path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) {
        // A file that is there but cannot be read must not be replaced by one holding only
        // our own keys: save() refuses then.
        if (file.exists())
            m_unreadable = file.errorString();
        return;
    }
    const QByteArray data = file.readAll();
    if (file.error() != QFileDevice::NoError) {
        m_unreadable = file.errorString();
        return;
    }
    // A UTF-8 byte order mark is kept aside so that it does not hide the first line's name.
    qsizetype start = data.startsWith(Bom) ? Bom.size() : 0;
    m_bom = data.left(start);
    bool eolChosen = false;
    // CR LF, a lone CR and a lone LF each end a line: so no line's text holds either, and
    // the lines written back read as the same lines (a last line ending in CR, followed by a
    // new line's LF, would otherwise turn into another line).
    while (start < data.size()) {
        qsizetype end = start;
        while (end < data.size() && data.at(end) != '\r' && data.at(end) != '\n')
            ++end;
        Line line;
        line.text = data.mid(start, end - start);
        if (end < data.size()) {
            const bool crlf =
                data.at(end) == '\r' && end + 1 < data.size() && data.at(end + 1) == '\n';
            line.eol = data.mid(end, crlf ? 2 : 1);
            // New lines follow the file's own convention, taken from its first line break.
            if (!eolChosen) {
                m_newEol = line.eol;
                eolChosen = true;
            }
        }
        start = end + line.eol.size();
        m_lines.append(line);
    }
}

int ProfileFile::findSection(const QString &section) const
{
    for (int i = 0; i < m_lines.size(); ++i) {
        QByteArray name;
        if (isSectionLine(m_lines.at(i).text, &name) && sameName(name, section))
            return i;
    }
    return -1;
}

int ProfileFile::findKey(int sectionLine, const QString &key, int *lastKeyLine) const
{
    *lastKeyLine = sectionLine;
    for (int i = sectionLine + 1; i < m_lines.size(); ++i) {
        const QByteArray &text = m_lines.at(i).text;
        if (isSectionLine(text))
            break;
        if (!isKeyLine(text))
            continue;
        if (sameName(text.left(text.indexOf('=')), key))
            return i;
        *lastKeyLine = i;
    }
    return -1;
}

QString ProfileFile::readString(const QString &section, const QString &key,
                                const QString &def) const
{
    const int sectionLine = findSection(section);
    if (sectionLine < 0)
        return def;
    int lastKeyLine = 0;
    const int keyLine = findKey(sectionLine, key, &lastKeyLine);
    if (keyLine < 0)
        return def;

    return lineValue(m_lines.at(keyLine).text);
}

void ProfileFile::writeString(const QString &section, const QString &key, const QString &value)
{
    // A line break in the value would start lines of its own, even a section of its own.
    QString flat = value;
    flat.replace(QLatin1Char('\r'), QLatin1Char(' ')).replace(QLatin1Char('\n'), QLatin1Char(' '));
    const QByteArray newValue = storedValue(flat);

    const int sectionLine = findSection(section);
    if (sectionLine < 0) {
        if (!m_lines.isEmpty() && m_lines.last().eol.isEmpty())
            m_lines.last().eol = m_newEol;
        m_lines.append({QByteArray("[") + section.toUtf8() + ']', m_newEol});
        m_lines.append({key.toUtf8() + '=' + newValue, m_newEol});
        return;
    }

    int lastKeyLine = 0;
    const int keyLine = findKey(sectionLine, key, &lastKeyLine);
    if (keyLine >= 0) {
        // A line that already reads as the value stays as it is, byte for byte (a value
        // longer than reading takes stays whole too).
        QByteArray &text = m_lines[keyLine].text;
        const QString stored = lineValue(text);
        if (stored == value || stored == flat)
            return;
        // Keep the key as it is spelt and spaced, and the blanks after '='.
        qsizetype valueStart = text.indexOf('=') + 1;
        while (valueStart < text.size() &&
               (text.at(valueStart) == ' ' || text.at(valueStart) == '\t'))
            ++valueStart;
        text = text.left(valueStart) + newValue;
        return;
    }

    if (m_lines.at(lastKeyLine).eol.isEmpty())
        m_lines[lastKeyLine].eol = m_newEol;
    m_lines.insert(lastKeyLine + 1, {key.toUtf8() + '=' + newValue, m_newEol});
}

void ProfileFile::save()
{
    if (!m_unreadable.isNull())
        throw Failure(AtomicFile::failureMessage(m_path, m_unreadable));
    QByteArray data = m_bom;
    for (const Line &line : std::as_const(m_lines))
        data += line.text + line.eol;
    // The per-user configuration folder appears with the first save.
    AtomicFile::write(m_path, data, AtomicFile::MissingFolder::CreatePrivate);
}
