#include "store/TaskFile.h"

#include "messages/Failure.h"
#include "platform/AtomicFile.h"
#include "store/DateTimeNumber.h"
#include "store/XmlCheck.h"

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

double readTime(pugi::xml_node item, const char *name, QChar separator)
{
    const char *text = textNode(childElement(item, name)).value();
    double value = 0;
    if (!TryParseFloat(QByteArrayView(text), &value, separator))
        return ParseFloat(QString::fromUtf8(text), separator); // throws the conversion failure
    return value;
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

// How the serialiser writes a byte of text: as it is, as an entity or character reference,
// or not at all (control characters XML cannot hold, which never reach the tree from a file).
enum class Escape : unsigned char { None, Reference, Drop };

struct EscapeTable {
    Escape text[256];
    Escape attribute[256];
};

constexpr EscapeTable escapeTable = [] {
    EscapeTable table{};
    for (int c = 0; c < 0x20; ++c)
        table.text[c] = table.attribute[c] = Escape::Drop;
    table.text[size_t('\t')] = table.text[size_t('\n')] = Escape::None;
    for (char c : {'\t', '\n', '\r', '&', '<', '"'})
        table.attribute[size_t(static_cast<unsigned char>(c))] = Escape::Reference;
    for (char c : {'\r', '&', '<', '>'})
        table.text[size_t(static_cast<unsigned char>(c))] = Escape::Reference;
    return table;
}();

const char *reference(char c)
{
    switch (c) {
    case '&':
        return "&amp;";
    case '<':
        return "&lt;";
    case '>':
        return "&gt;";
    case '"':
        return "&quot;";
    case '\t':
        return "&#09;";
    case '\n':
        return "&#10;";
    default:
        return "&#13;";
    }
}

void appendEscaped(QByteArray &out, const char *text, const Escape (&escapes)[256])
{
    const char *run = text;
    for (const char *p = text;; ++p) {
        const Escape escape = *p ? escapes[static_cast<unsigned char>(*p)] : Escape::Drop;
        if (escape == Escape::None)
            continue;
        out.append(run, p - run);
        if (!*p)
            return;
        if (escape == Escape::Reference)
            out.append(reference(*p));
        run = p + 1;
    }
}

void appendAttributes(QByteArray &out, pugi::xml_node node)
{
    for (pugi::xml_attribute a = node.first_attribute(); a; a = a.next_attribute()) {
        out += ' ';
        out += a.name();
        out += "=\"";
        appendEscaped(out, a.value(), escapeTable.attribute);
        out += '"';
    }
}

// The document as XML, without any white space of its own, in the form pugixml writes but
// that a CR in a text is written as a reference: a bare CR would be read back as a line end.
// Walks the tree without recursion, so no nesting is too deep.
QByteArray serialize(const pugi::xml_document &doc, qsizetype sizeHint)
{
    QByteArray out;
    out.reserve(sizeHint);
    bool declared = false;
    for (pugi::xml_node node = doc.first_child(); node; node = node.next_sibling())
        declared = declared || node.type() == pugi::node_declaration;
    if (!declared)
        out += "<?xml version=\"1.0\"?>";

    pugi::xml_node node = doc.first_child();
    while (node) {
        switch (node.type()) {
        case pugi::node_element:
            out += '<';
            out += node.name();
            appendAttributes(out, node);
            if (node.first_child()) {
                out += '>';
                node = node.first_child();
                continue;
            }
            out += "/>";
            break;
        case pugi::node_pcdata:
            appendEscaped(out, node.value(), escapeTable.text);
            break;
        case pugi::node_cdata: {
            out += "<![CDATA[";
            QByteArray value(node.value());
            out += value.replace("]]>", "]]]]><![CDATA[>");
            out += "]]>";
            break;
        }
        case pugi::node_comment:
            out += "<!--";
            out += node.value();
            out += "-->";
            break;
        case pugi::node_pi:
            out += "<?";
            out += node.name();
            if (*node.value()) {
                out += ' ';
                out += node.value();
            }
            out += "?>";
            break;
        case pugi::node_declaration:
            out += "<?";
            out += node.name();
            appendAttributes(out, node);
            out += "?>";
            break;
        case pugi::node_doctype:
            out += "<!DOCTYPE";
            if (*node.value()) {
                out += ' ';
                out += node.value();
            }
            out += '>';
            break;
        default:
            break;
        }
        // On to the next node, closing every element whose last child this was.
        while (!node.next_sibling() && node.parent() != doc) {
            node = node.parent();
            out += "</";
            out += node.name();
            out += '>';
        }
        node = node.next_sibling();
    }
    return out;
}

} // namespace

struct TaskFile::Impl {
    // The text the document was parsed from, in place: pugixml's names and values point into
    // it until they are changed. Declared first, so it outlives the document.
    QByteArray buffer;
    pugi::xml_document doc;
    QString path;
    // The root's child nodes in document order, kept in step with every change, so that
    // reading by position does not walk the list of siblings.
    std::vector<pugi::xml_node> items;
    // The size of the last document read or written, to reserve room for the next save.
    qsizetype savedSize = 0;
    int batchDepth = 0;
    bool savePending = false;

    pugi::xml_node root() const { return doc.document_element(); }

    pugi::xml_node at(int position) const
    {
        if (position < 0 || size_t(position) >= items.size())
            throw Failure(QStringLiteral("Item index out of bounds (%1)").arg(position));
        return items[size_t(position)];
    }

    void load(QByteArray data)
    {
        // pugixml accepts much that is not XML; the check refuses it first, and leaves
        // pugixml a document that refers to no entity it does not know.
        CheckedXml checked = CheckXml(data);
        if (!checked.error.isEmpty())
            throw parseFailure(checked.error, checked.errorLine, checked.errorSourceLine);
        // pugixml parses the text where it is, without a copy of its own, so the text is kept
        // for as long as the document; held only here, it is not copied on writing either.
        data = QByteArray();
        buffer = std::move(checked.text);
        const pugi::xml_parse_result result = doc.load_buffer_inplace(
            buffer.data(), size_t(buffer.size()), ParseOptions, pugi::encoding_utf8);
        if (!result) {
            // Not seen in fuzzing: the check refuses first. The line is counted in the text as
            // pugixml left it.
            const XmlPosition position = XmlPositionAt(buffer, qsizetype(result.offset));
            throw parseFailure(QString::fromUtf8(result.description()), position.line,
                               position.sourceLine);
        }
        savedSize = buffer.size();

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
    QByteArray data = file.readAll();
    if (file.error() != QFileDevice::NoError)
        throw parseFailure(file.errorString(), 0, QString());
    d->load(std::move(data));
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
    r.CreateTime = readTime(item, "CreateTime", separator);
    r.Alarm = QByteArray(textNode(childElement(item, "Alarm")).value()).toUpper() == "TRUE";
    r.AlarmTime = readTime(item, "AlarmTime", separator);
    r.DoneTime = readTime(item, "DoneTime", separator);
    r.DeleteTime = readTime(item, "DeleteTime", separator);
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
    if (d->batchDepth > 0) {
        d->savePending = true;
        return;
    }
    d->savePending = false;
    const QByteArray bytes = serialize(d->doc, d->savedSize + d->savedSize / 8 + 256);
    // The per-user data folder appears with the first save.
    AtomicFile::write(d->path, bytes, AtomicFile::MissingFolder::CreatePrivate);
    d->savedSize = bytes.size();
}

void TaskFile::beginBatch()
{
    ++d->batchDepth;
}

void TaskFile::endBatch()
{
    if (d->batchDepth > 0 && --d->batchDepth == 0 && d->savePending)
        SaveTaskFile();
}

QString TaskFile::path() const
{
    return d->path;
}
