#include "store/TaskFile.h"

#include "messages/Failure.h"
#include "platform/AtomicFile.h"
#include "store/DateTimeNumber.h"

#include <QFile>
#include <QFileInfo>

#include <pugixml.hpp>

#include <cmath>
#include <cstring>
#include <vector>

namespace {

const char SeedDocument[] = "<?xml version=\"1.0\" ?><Todo></Todo>";

// Comments, CDATA and processing instructions stay nodes of their own, so that an element
// holding one is told apart from one holding text; a whitespace-only text that is an
// element's only child (a title of blanks) is kept.
constexpr unsigned ParseOptions = pugi::parse_default | pugi::parse_comments | pugi::parse_pi |
                                  pugi::parse_declaration | pugi::parse_doctype |
                                  pugi::parse_ws_pcdata_single;

Failure notSingleText()
{
    return Failure(QStringLiteral("Element does not contain a single text node"));
}

Failure parseFailure(const QString &reason, int line, const QString &sourceLine)
{
    return Failure(reason + QStringLiteral("\nLine: ") + QString::number(line) + QLatin1Char('\n') +
                   sourceLine.left(40));
}

bool isBlankText(pugi::xml_node node)
{
    if (node.type() != pugi::node_pcdata)
        return false;
    for (const char *c = node.value(); *c; ++c)
        if (*c != ' ' && *c != '\t' && *c != '\r' && *c != '\n')
            return false;
    return true;
}

// The first child element of that name, created empty at the end when there is none.
pugi::xml_node childElement(pugi::xml_node item, const char *name)
{
    if (item.type() != pugi::node_element)
        throw notSingleText();
    for (pugi::xml_node child = item.first_child(); child; child = child.next_sibling())
        if (child.type() == pugi::node_element && std::strcmp(child.name(), name) == 0)
            return child;
    return item.append_child(name);
}

// The element's one text node, added empty when the element has no child.
pugi::xml_node textNode(pugi::xml_node element)
{
    pugi::xml_node first = element.first_child();
    if (!first)
        return element.append_child(pugi::node_pcdata);
    if (first.type() != pugi::node_pcdata || first.next_sibling())
        throw notSingleText();
    return first;
}

qint32 readInt(pugi::xml_node item, const char *name)
{
    const char *text = textNode(childElement(item, name)).value();
    qint32 value = 0;
    if (!TryParseInt(QByteArrayView(text), &value))
        return ParseInt(QString::fromUtf8(text)); // throws the conversion failure
    return value;
}

QString readText(pugi::xml_node item, const char *name)
{
    return QString::fromUtf8(textNode(childElement(item, name)).value());
}

void writeText(pugi::xml_node item, const char *name, const QString &text)
{
    // XML 1.0 cannot hold most control characters; writing them would leave a file that
    // no longer opens, so they are left out.
    QString clean;
    clean.reserve(text.size());
    for (QChar c : text) {
        const char16_t u = c.unicode();
        if ((u < 0x20 && u != u'\t' && u != u'\n' && u != u'\r') || u == 0xFFFE || u == 0xFFFF)
            continue;
        clean += c;
    }
    textNode(childElement(item, name)).set_value(clean.toUtf8().constData());
}

QString formatTime(double value)
{
    // A value that could not be read back is written as "not set".
    return FormatFloat(std::isfinite(value) ? value : 0.0);
}

class ByteWriter : public pugi::xml_writer {
public:
    QByteArray data;
    void write(const void *bytes, size_t size) override
    {
        data.append(static_cast<const char *>(bytes), qsizetype(size));
    }
};

} // namespace

struct TaskFile::Impl {
    pugi::xml_document doc;
    QString path;
    // The root's child nodes in document order, kept in step with every change, so that
    // reading by position does not walk the list of siblings.
    std::vector<pugi::xml_node> items;

    pugi::xml_node root() const { return doc.document_element(); }

    pugi::xml_node at(int position) const
    {
        if (position < 0 || size_t(position) >= items.size())
            throw Failure(QStringLiteral("Item index out of bounds (%1)").arg(position));
        return items[size_t(position)];
    }

    void load(const QByteArray &data)
    {
        const pugi::xml_parse_result result =
            doc.load_buffer(data.constData(), size_t(data.size()), ParseOptions);
        if (!result) {
            const qsizetype offset = qBound(qsizetype(0), qsizetype(result.offset), data.size());
            const qsizetype lineStart = data.lastIndexOf('\n', offset - 1) + 1;
            qsizetype lineEnd = data.indexOf('\n', lineStart);
            if (lineEnd < 0)
                lineEnd = data.size();
            QString line = QString::fromUtf8(data.mid(lineStart, lineEnd - lineStart));
            if (line.endsWith(QLatin1Char('\r')))
                line.chop(1);
            throw parseFailure(QString::fromUtf8(result.description()),
                               int(data.left(offset).count('\n') + 1), line);
        }

        // The document is always written as UTF-8, whatever the file said before.
        for (pugi::xml_node node = doc.first_child(); node; node = node.next_sibling())
            if (node.type() == pugi::node_declaration)
                node.remove_attribute("encoding");

        // White space standing alone between the items, or alone inside an item, is
        // dropped like the white space between elements.
        pugi::xml_node top = root();
        for (pugi::xml_node node = top.first_child(); node;) {
            pugi::xml_node next = node.next_sibling();
            if (isBlankText(node))
                top.remove_child(node);
            else if (isBlankText(node.first_child()) && !node.first_child().next_sibling())
                node.remove_child(node.first_child());
            node = next;
        }
        items.clear();
        for (pugi::xml_node node = top.first_child(); node; node = node.next_sibling())
            items.push_back(node);
    }
};

TaskFile::TaskFile() : d(std::make_unique<Impl>()) {}

TaskFile::~TaskFile() = default;

void TaskFile::OpenTaskFile(const QString &path)
{
    d->path = path;
    d->items.clear();
    if (!QFileInfo::exists(path)) {
        d->load(QByteArray(SeedDocument));
        return;
    }
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        throw parseFailure(file.errorString(), 0, QString());
    const QByteArray data = file.readAll();
    if (file.error() != QFileDevice::NoError)
        throw parseFailure(file.errorString(), 0, QString());
    d->load(data);
}

int TaskFile::ItemCount() const
{
    return int(d->items.size());
}

TaskFile::Item TaskFile::ItemAt(int position) const
{
    return Item{d->at(position).internal_object()};
}

TaskRecord TaskFile::ReadItem(int position)
{
    const pugi::xml_node item = d->at(position);
    const QChar separator = UserDecimalSeparator();
    TaskRecord r;
    r.SID = readInt(item, "SID");
    r.PID = readInt(item, "PID");
    r.Priority = readInt(item, "Priority");
    r.Title = ToAnsi(readText(item, "Title"));
    r.Content = ToAnsi(readText(item, "Content"));
    r.CreateTime = ParseFloat(readText(item, "CreateTime"), separator);
    r.Alarm = QByteArray(textNode(childElement(item, "Alarm")).value()).toUpper() == "TRUE";
    r.AlarmTime = ParseFloat(readText(item, "AlarmTime"), separator);
    r.DoneTime = ParseFloat(readText(item, "DoneTime"), separator);
    r.DeleteTime = ParseFloat(readText(item, "DeleteTime"), separator);
    return r;
}

int TaskFile::FindItemIndex(qint32 sid)
{
    // One pass over the SIDs alone. Every item was read whole at start-up and every item
    // written since was written whole, so converting the other fields again would find
    // nothing new; the first match is returned as before.
    for (size_t i = 0; i < d->items.size(); ++i)
        if (readInt(d->items[i], "SID") == sid)
            return int(i);
    return -1;
}

void TaskFile::WriteItem(Item item, const TaskRecord &record)
{
    const pugi::xml_node node(static_cast<pugi::xml_node_struct *>(item.node));
    if (!node)
        throw notSingleText();
    writeText(node, "SID", QString::number(record.SID));
    writeText(node, "PID", QString::number(record.PID));
    writeText(node, "Priority", QString::number(record.Priority));
    writeText(node, "CreateTime", formatTime(record.CreateTime));
    writeText(node, "Title", FromAnsi(record.Title));
    writeText(node, "Content", FromAnsi(record.Content));
    writeText(node, "Alarm", record.Alarm ? QStringLiteral("TRUE") : QStringLiteral("FALSE"));
    writeText(node, "AlarmTime", formatTime(record.AlarmTime));
    writeText(node, "DoneTime", formatTime(record.DoneTime));
    writeText(node, "DeleteTime", formatTime(record.DeleteTime));
    SaveTaskFile();
}

TaskFile::Item TaskFile::AppendItem()
{
    pugi::xml_node node = d->root().append_child("TODOItem");
    d->items.push_back(node);
    return Item{node.internal_object()};
}

void TaskFile::RemoveItem(int position)
{
    const pugi::xml_node node = d->at(position);
    d->root().remove_child(node);
    d->items.erase(d->items.begin() + position);
}

void TaskFile::SaveTaskFile()
{
    ByteWriter writer;
    d->doc.save(writer, "", pugi::format_raw, pugi::encoding_utf8);
    // The per-user data folder appears with the first save.
    AtomicFile::write(d->path, writer.data, AtomicFile::MissingFolder::CreatePrivate);
}

QString TaskFile::path() const
{
    return d->path;
}
