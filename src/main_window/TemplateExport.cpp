#include "main_window/TemplateExport.h"

#include "store/CommaText.h"
#include "store/DateTimeNumber.h"

#include <QFile>

#include <limits>

namespace {

const QByteArray LoopBegin = QByteArrayLiteral("<!--LoopBegin-->");
const QByteArray LoopEnd = QByteArrayLiteral("<!--LoopEnd-->");
const QByteArray CrLf = QByteArrayLiteral("\r\n");

// Appends the lines of text (see SplitLines, without the NUL rule: task texts are inserted
// whole) to lines.
void AppendLines(QList<QByteArray> *lines, const QByteArray &text)
{
    qsizetype start = 0;
    qsizetype i = 0;
    while (i < text.size()) {
        const char c = text.at(i);
        if (c != '\r' && c != '\n') {
            ++i;
            continue;
        }
        lines->append(text.mid(start, i - start));
        i += (c == '\r' && i + 1 < text.size() && text.at(i + 1) == '\n') ? 2 : 1;
        start = i;
    }
    if (start < text.size())
        lines->append(text.mid(start));
}

QByteArray JoinLines(const QList<QByteArray> &lines)
{
    QByteArray text;
    for (const QByteArray &line : lines)
        text += line + CrLf;
    return text;
}

// Replaces every occurrence of the lower-case placeholder, in any ASCII letter case, left to
// right; the inserted value is not searched again.
QByteArray ReplaceNoCase(const QByteArray &text, const QByteArray &placeholder,
                         const QByteArray &value)
{
    const QByteArray lower = text.toLower(); // ASCII only, so offsets stay the same
    QByteArray result;
    qsizetype from = 0;
    for (qsizetype at = lower.indexOf(placeholder); at >= 0;
         at = lower.indexOf(placeholder, from)) {
        result += text.mid(from, at - from) + value;
        from = at + placeholder.size();
    }
    return result + text.mid(from);
}

QByteArray DateTimeBytes(double days, const QLocale &locale)
{
    return ToAnsi(DateTimeText(days, locale), std::numeric_limits<int>::max());
}

QByteArray CommentBytes(const QByteArray &content)
{
    QByteArray joined = JoinLines(DecodeCommaText(content));
    return joined.replace(CrLf, QByteArrayLiteral("<Br>"));
}

QByteArray FillBody(QByteArray body, const TaskRecord &task, const QLocale &locale)
{
    body = ReplaceNoCase(body, "{{createtime}}", DateTimeBytes(task.CreateTime, locale));
    body = ReplaceNoCase(body, "{{title}}", task.Title);
    body = ReplaceNoCase(body, "{{remindtime}}",
                         task.Alarm ? DateTimeBytes(task.AlarmTime, locale) : "NA");
    body = ReplaceNoCase(body, "{{donetime}}", DateTimeBytes(task.DoneTime, locale));
    return ReplaceNoCase(body, "{{comment}}", CommentBytes(task.Content));
}

} // namespace

QList<QByteArray> SplitLines(const QByteArray &text)
{
    const qsizetype nul = text.indexOf('\0');
    QList<QByteArray> lines;
    AppendLines(&lines, nul < 0 ? text : text.left(nul));
    return lines;
}

QByteArray AssembleExport(const QByteArray &templateBytes, const QList<TaskRecord> &records,
                          const QLocale &locale)
{
    // Rejoining the lines makes every break CR LF and ends the text with one.
    const QByteArray text = JoinLines(SplitLines(templateBytes));
    const qsizetype begin = text.indexOf(LoopBegin);
    if (begin < 0)
        return {};

    const QByteArray head = text.left(begin);
    QByteArray body = text.mid(begin + LoopBegin.size());
    QByteArray tail;
    const qsizetype end = body.indexOf(LoopEnd);
    if (end >= 0) {
        tail = body.mid(end + LoopEnd.size());
        body.truncate(end + LoopEnd.size());
    }

    // Each piece is split on its own, so a marker inside a line breaks that line.
    QList<QByteArray> output;
    AppendLines(&output, head);
    for (const TaskRecord &task : records)
        AppendLines(&output, FillBody(body, task, locale));
    AppendLines(&output, tail);
    return JoinLines(output);
}

bool ReadTemplate(const QString &path, QByteArray *bytes)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return false;
    *bytes = file.readAll();
    return file.error() == QFileDevice::NoError;
}
