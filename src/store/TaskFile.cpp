#include "store/TaskFile.h"

#include "messages/Failure.h"
#include "platform/AtomicFile.h"
#include "platform/BackgroundFileWriter.h"
#include "platform/Memory.h"
#include "store/DateTimeNumber.h"
#include "store/XmlCheck.h"
#include "store/XmlWrite.h"

#include <QCoreApplication>
#include <QFile>
#include <QFileInfo>
#include <QList>

#include <pugixml.hpp>

#include <array>
#include <cmath>
#include <cstring>
#include <optional>
#include <vector>

namespace {

const char SeedDocument[] = "<?xml version=\"1.0\" ?><Todo></Todo>";

// Comments, CDATA and processing instructions stay nodes of their own, so that an element
// holding one is told apart from one holding text; a whitespace-only text that is an
// element's only child (a title of blanks) is kept.
constexpr unsigned ParseOptions = pugi::parse_default | pugi::parse_comments | pugi::parse_pi |
                                  pugi::parse_declaration | pugi::parse_doctype |
                                  pugi::parse_ws_pcdata_single;

// An item's own bytes read back into the tree they were written from: they hold no layout, so
// every text counts, blanks included, and a CR is a character of a text, not a line end.
// (pugixml keeps only a lone blank text while parse_ws_pcdata_single is set.)
constexpr unsigned ReadBackOptions =
    (ParseOptions & ~pugi::parse_ws_pcdata_single & ~pugi::parse_eol) | pugi::parse_ws_pcdata;

// Documents larger than this hand the memory of their parse back to the system.
constexpr qsizetype ReleaseAfter = 8 * 1024 * 1024;

// What a new item is written as.
const char NewItem[] = "<TODOItem/>";

Failure notSingleText()
{
    return Failure(
        QCoreApplication::translate("TaskFile", "Element does not contain a single text node"));
}

Failure parseFailure(const QString &reason, int line, const QString &sourceLine)
{
    return Failure(reason + QCoreApplication::translate("TaskFile", "\nLine: ") +
                   QString::number(line) + QLatin1Char('\n') + sourceLine.left(40));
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

// The ten fields of an item, in the order they are read.
enum Field : int {
    SidField,
    PidField,
    PriorityField,
    TitleField,
    ContentField,
    CreateTimeField,
    AlarmField,
    AlarmTimeField,
    DoneTimeField,
    DeleteTimeField,
    FieldCount
};

// The field names, each a literal: its data ends in a null byte.
constexpr QByteArrayView FieldNames[FieldCount] = {
    "SID",        "PID",   "Priority",  "Title",    "Content",
    "CreateTime", "Alarm", "AlarmTime", "DoneTime", "DeleteTime"};

int fieldNamed(QByteArrayView name)
{
    // By length first: at most two fields share one.
    const auto either = [name](Field a, Field b) {
        return name == FieldNames[a] ? int(a) : name == FieldNames[b] ? int(b) : -1;
    };
    switch (name.size()) {
    case 3:
        return either(SidField, PidField);
    case 5:
        return either(TitleField, AlarmField);
    case 7:
        return either(ContentField, ContentField);
    case 8:
        return either(PriorityField, DoneTimeField);
    case 9:
        return either(AlarmTimeField, AlarmTimeField);
    case 10:
        return either(CreateTimeField, DeleteTimeField);
    default:
        return -1;
    }
}

// An item's field elements, found in one walk over its children: for each field the first
// child element of its name.
class Fields {
public:
    explicit Fields(pugi::xml_node item) : m_item(item)
    {
        if (item.type() != pugi::node_element)
            throw notSingleText();
        int missing = FieldCount;
        for (pugi::xml_node child = item.first_child(); child && missing > 0;
             child = child.next_sibling()) {
            if (child.type() != pugi::node_element)
                continue;
            const int field = fieldNamed(QByteArrayView(child.name()));
            if (field >= 0 && !m_elements[field]) {
                m_elements[field] = child;
                --missing;
            }
        }
    }

    // The field's element, created empty at the end of the item when there is none.
    pugi::xml_node operator[](Field field)
    {
        if (!m_elements[field])
            m_elements[field] = m_item.append_child(FieldNames[field].data());
        return m_elements[field];
    }

private:
    pugi::xml_node m_item;
    pugi::xml_node m_elements[FieldCount];
};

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

qint32 readInt(pugi::xml_node element)
{
    const char *text = textNode(element).value();
    qint32 value = 0;
    if (!TryParseInt(QByteArrayView(text), &value))
        return ParseInt(QString::fromUtf8(text)); // throws the conversion failure
    return value;
}

QString readText(pugi::xml_node element)
{
    return QString::fromUtf8(textNode(element).value());
}

double readTime(pugi::xml_node element, QChar separator)
{
    const char *text = textNode(element).value();
    double value = 0;
    if (!TryParseFloat(QByteArrayView(text), &value, separator))
        return ParseFloat(QString::fromUtf8(text), separator); // throws the conversion failure
    return value;
}

TaskRecord readRecord(pugi::xml_node item, QChar separator)
{
    Fields fields(item);
    TaskRecord r;
    r.SID = readInt(fields[SidField]);
    r.PID = readInt(fields[PidField]);
    r.Priority = readInt(fields[PriorityField]);
    r.Title = ToAnsi(readText(fields[TitleField]));
    r.Content = ToAnsi(readText(fields[ContentField]));
    r.CreateTime = readTime(fields[CreateTimeField], separator);
    r.Alarm = QByteArray(textNode(fields[AlarmField]).value()).toUpper() == "TRUE";
    r.AlarmTime = readTime(fields[AlarmTimeField], separator);
    r.DoneTime = readTime(fields[DoneTimeField], separator);
    r.DeleteTime = readTime(fields[DeleteTimeField], separator);
    return r;
}

void writeText(pugi::xml_node element, const QString &text)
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
    textNode(element).set_value(clean.toUtf8().constData());
}

QString formatTime(double value)
{
    // A value that could not be read back is written as "not set".
    return FormatFloat(std::isfinite(value) ? value : 0.0);
}

void writeRecord(pugi::xml_node item, const TaskRecord &record)
{
    // The order of writing, in which the children of a new item come out.
    Fields fields(item);
    writeText(fields[SidField], QString::number(record.SID));
    writeText(fields[PidField], QString::number(record.PID));
    writeText(fields[PriorityField], QString::number(record.Priority));
    writeText(fields[CreateTimeField], formatTime(record.CreateTime));
    writeText(fields[TitleField], FromAnsi(record.Title));
    writeText(fields[ContentField], FromAnsi(record.Content));
    writeText(fields[AlarmField], record.Alarm ? QStringLiteral("TRUE") : QStringLiteral("FALSE"));
    writeText(fields[AlarmTimeField], formatTime(record.AlarmTime));
    writeText(fields[DoneTimeField], formatTime(record.DoneTime));
    writeText(fields[DeleteTimeField], formatTime(record.DeleteTime));
}

// Karvel's own form of a task file, the form it writes: an XML declaration without an encoding
// (or none), the root's start tag without attributes, then nothing but items up to the root's
// end tag, each item a TODOItem holding the ten fields once each (in any order) and nothing
// else, each field one text as the writer escapes it (only &amp; &lt; &gt; and &#13;, no CR,
// no other control character, UTF-8 of characters XML allows) or empty in two tags. Such
// items are well-formed by their form, so only what is around them needs the check; and the
// general reader makes every such item the same record and writes it back as the same bytes.
// So such a document is read without a tree, and its items' bytes are the file's own.

bool isOwnFormNameChar(char c)
{
    return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '_' ||
           c == '-' || c == '.';
}

// The references the writer makes, and what they stand for.
struct Reference {
    QByteArrayView text;
    char character;
};
constexpr Reference OwnFormReferences[] = {
    {"&amp;", '&'}, {"&lt;", '<'}, {"&gt;", '>'}, {"&#13;", '\r'}};

// The length of the reference at `p`, or 0 when the writer makes no such reference.
qsizetype ownFormReference(const char *p, const char *end, char *character = nullptr)
{
    const QByteArrayView rest(p, end - p);
    for (const Reference &reference : OwnFormReferences) {
        if (rest.startsWith(reference.text)) {
            if (character)
                *character = reference.character;
            return reference.text.size();
        }
    }
    return 0;
}

// How a byte of an own-form text is taken: as it is, as the start of a reference, as the lead
// byte of a UTF-8 sequence, or not at all.
enum class TextByte : unsigned char { Plain, Ampersand, Lead, Refused };

constexpr std::array<TextByte, 256> textBytes = [] {
    std::array<TextByte, 256> table{};
    for (int c = 0; c < 0x20; ++c)
        table[size_t(c)] = TextByte::Refused;
    table[size_t('\t')] = table[size_t('\n')] = TextByte::Plain;
    table[size_t('&')] = TextByte::Ampersand;
    table[size_t('<')] = table[size_t('>')] = TextByte::Refused;
    for (int c = 0x80; c < 0x100; ++c)
        table[size_t(c)] = TextByte::Lead;
    return table;
}();

// The length of the UTF-8 sequence of a character XML allows at `p`, or 0: no overlong form, no
// surrogate, nothing past U+10FFFF, neither U+FFFE nor U+FFFF.
qsizetype xmlCharacterLength(const unsigned char *p, const unsigned char *end)
{
    const auto continues = [&](qsizetype at, unsigned char low = 0x80, unsigned char high = 0xBF) {
        return end - p > at && p[at] >= low && p[at] <= high;
    };
    const unsigned char c = p[0];
    if (c >= 0xC2 && c <= 0xDF)
        return continues(1) ? 2 : 0;
    if (c >= 0xE0 && c <= 0xEF) {
        const bool second = c == 0xE0   ? continues(1, 0xA0)
                            : c == 0xED ? continues(1, 0x80, 0x9F)
                                        : continues(1);
        if (!second || !continues(2))
            return 0;
        if (c == 0xEF && p[1] == 0xBF && p[2] >= 0xBE)
            return 0;
        return 3;
    }
    if (c >= 0xF0 && c <= 0xF4) {
        const bool second = c == 0xF0   ? continues(1, 0x90)
                            : c == 0xF4 ? continues(1, 0x80, 0x8F)
                                        : continues(1);
        return second && continues(2) && continues(3) ? 4 : 0;
    }
    return 0;
}

bool isOwnFormText(const char *text, const char *textEnd)
{
    const auto *p = reinterpret_cast<const unsigned char *>(text);
    const auto *end = reinterpret_cast<const unsigned char *>(textEnd);
    while (p < end) {
        while (p < end && textBytes[*p] == TextByte::Plain)
            ++p;
        if (p == end)
            break;
        switch (textBytes[*p]) {
        case TextByte::Plain:
            ++p;
            break;
        case TextByte::Ampersand: {
            const qsizetype length = ownFormReference(reinterpret_cast<const char *>(p), textEnd);
            if (length == 0)
                return false;
            p += length;
            break;
        }
        case TextByte::Lead: {
            const qsizetype length = xmlCharacterLength(p, end);
            if (length == 0)
                return false;
            p += length;
            break;
        }
        case TextByte::Refused:
            return false;
        }
    }
    return true;
}

// Each field's text as the file holds it, escaped.
using OwnFormFields = std::array<QByteArrayView, FieldCount>;

// Whether a scan looks at the texts' characters, or takes them as found in an item it has
// scanned before.
enum class Texts { Check, Trust };

// The end of the item in the own form that starts at `p`, or nullptr when none does.
const char *scanOwnFormItem(const char *p, const char *end, OwnFormFields *fields,
                            Texts texts = Texts::Check)
{
    constexpr QByteArrayView open("<TODOItem>");
    constexpr QByteArrayView close("</TODOItem>");
    if (!QByteArrayView(p, end - p).startsWith(open))
        return nullptr;
    p += open.size();
    unsigned seen = 0;
    for (int n = 0; n < FieldCount; ++n) {
        if (p == end || *p != '<')
            return nullptr;
        const char *name = ++p;
        while (p < end && isOwnFormNameChar(*p))
            ++p;
        const QByteArrayView fieldName(name, p - name);
        const int field = fieldNamed(fieldName);
        if (field < 0 || (seen & (1u << field)) || p == end || *p != '>')
            return nullptr;
        seen |= 1u << field;
        const char *text = ++p;
        const auto *lt = static_cast<const char *>(std::memchr(p, '<', size_t(end - p)));
        if (!lt || (texts == Texts::Check && !isOwnFormText(text, lt)))
            return nullptr;
        // The end tag, without white space in it.
        p = lt;
        if (end - p < fieldName.size() + 3 || p[1] != '/' ||
            QByteArrayView(p + 2, fieldName.size()) != fieldName || p[fieldName.size() + 2] != '>')
            return nullptr;
        if (fields)
            (*fields)[size_t(field)] = QByteArrayView(text, lt - text);
        p += fieldName.size() + 3;
    }
    if (!QByteArrayView(p, end - p).startsWith(close))
        return nullptr;
    return p + close.size();
}

// Where the items of a document in the own form lie.
struct OwnFormDocument {
    qsizetype contentBegin = 0; // just past the root's start tag
    qsizetype contentEnd = 0;   // at the root's end tag
    std::vector<std::pair<qsizetype, qsizetype>> items;
};

std::optional<OwnFormDocument> findOwnForm(const QByteArray &text)
{
    const char *begin = text.constData();
    const char *end = begin + text.size();
    const char *p = begin;
    if (text.startsWith("<?xml")) {
        // Nothing in a declaration (or a processing instruction) ends it early. Without an
        // encoding named the document is UTF-8, as the items are read.
        const qsizetype close = text.indexOf("?>");
        if (close < 0 || QByteArrayView(begin, close).contains("encoding"))
            return std::nullopt;
        p = begin + close + 2;
    }
    while (p < end && (*p == ' ' || *p == '\t' || *p == '\n' || *p == '\r'))
        ++p;
    if (p == end || *p != '<')
        return std::nullopt;
    const char *name = ++p;
    while (p < end && isOwnFormNameChar(*p))
        ++p;
    const QByteArrayView root(name, p - name);
    if (root.isEmpty() || p == end || *p != '>')
        return std::nullopt;
    ++p;
    OwnFormDocument document;
    document.contentBegin = p - begin;
    for (;;) {
        if (end - p >= root.size() + 3 && p[0] == '<' && p[1] == '/' &&
            QByteArrayView(p + 2, root.size()) == root && p[root.size() + 2] == '>')
            break;
        const char *itemEnd = scanOwnFormItem(p, end, nullptr);
        if (!itemEnd)
            return std::nullopt;
        document.items.emplace_back(p - begin, itemEnd - begin);
        p = itemEnd;
    }
    document.contentEnd = p - begin;
    return document;
}

// A text of the own form without its references.
QByteArray unescapedOwnForm(QByteArrayView text)
{
    QByteArray value;
    value.reserve(text.size());
    const char *end = text.data() + text.size();
    for (const char *p = text.data(); p < end;) {
        char character = *p;
        const qsizetype length = *p == '&' ? ownFormReference(p, end, &character) : 1;
        value += character;
        p += length;
    }
    return value;
}

// The record of an item in the own form, as the general reader makes it; false when the item
// is not in the own form or a field does not convert as it stands (the general reader then
// decides, and words its failure).
bool readOwnFormRecord(QByteArrayView item, Texts texts, QChar separator, TaskRecord *record)
{
    OwnFormFields fields;
    if (scanOwnFormItem(item.data(), item.data() + item.size(), &fields, texts) !=
        item.data() + item.size())
        return false;
    std::array<QByteArray, FieldCount> unescaped;
    const auto value = [&](Field field) {
        const QByteArrayView text = fields[size_t(field)];
        if (!text.contains('&'))
            return text;
        unescaped[size_t(field)] = unescapedOwnForm(text);
        return QByteArrayView(unescaped[size_t(field)]);
    };
    TaskRecord r;
    if (!TryParseInt(value(SidField), &r.SID) || !TryParseInt(value(PidField), &r.PID) ||
        !TryParseInt(value(PriorityField), &r.Priority) ||
        !TryParseFloat(value(CreateTimeField), &r.CreateTime, separator) ||
        !TryParseFloat(value(AlarmTimeField), &r.AlarmTime, separator) ||
        !TryParseFloat(value(DoneTimeField), &r.DoneTime, separator) ||
        !TryParseFloat(value(DeleteTimeField), &r.DeleteTime, separator))
        return false;
    r.Title = Utf8ToAnsi(value(TitleField));
    r.Content = Utf8ToAnsi(value(ContentField));
    r.Alarm = value(AlarmField).toByteArray().toUpper() == "TRUE";
    *record = std::move(r);
    return true;
}

// The node as the file is written, in bytes of its own size: `scratch` is reused for the
// writing, so that an item's bytes take no more room than they need.
QByteArray written(pugi::xml_node node, QByteArray &scratch)
{
    scratch.resize(0);
    AppendXml(scratch, node);
    return QByteArray(scratch.constData(), scratch.size());
}

// An element whose one child is an empty text is written (as reading gives a field
// without text) in two tags, and an element without children in one; reading the two tags
// back gives no child. Puts the empty text back into every element of the subtree that was
// written in two tags. `buffer` is what the document was parsed from.
void restoreEmptyTexts(pugi::xml_node top, const QByteArray &buffer)
{
    std::vector<pugi::xml_node> twoTags;
    pugi::xml_node node = top;
    for (;;) {
        if (node.type() == pugi::node_element && !node.first_child()) {
            // Past the name and the attributes, whose values are in double quotes.
            const qsizetype offset = node.offset_debug();
            qsizetype at = offset + qsizetype(std::strlen(node.name()));
            while (offset > 0 && at < buffer.size() && buffer[at] != '>' && buffer[at] != '/') {
                if (buffer[at] == '"')
                    at = buffer.indexOf('"', at + 1);
                if (at < 0)
                    break;
                ++at;
            }
            if (offset > 0 && at >= 0 && at < buffer.size() && buffer[at] == '>')
                twoTags.push_back(node);
        }
        if (node.first_child()) {
            node = node.first_child();
            continue;
        }
        while (node != top && !node.next_sibling())
            node = node.parent();
        if (node == top)
            break;
        node = node.next_sibling();
    }
    for (pugi::xml_node element : twoTags)
        element.append_child(pugi::node_pcdata);
}

} // namespace

struct TaskFile::Impl {
    // What is known of an item besides its bytes.
    struct State {
        // The item in the parsed document, until its bytes are taken.
        pugi::xml_node_struct *parsed = nullptr;
        qint32 sid = 0;
        bool sidKnown = false;
        // The item's bytes are still the file's, found in the own form when it was read.
        bool asRead = false;
    };

    QString path;
    // The text of a file in Karvel's own form, whose items' bytes are parts of it (see
    // findOwnForm); kept while any part may point into it.
    QByteArray ownText;
    // The user's decimal separator when the file was read, for reading its items.
    QChar separator;
    // The records of the first items, read ahead with the file (see TaskFile::Contents), for
    // ReadAllItems; dropped by any change to the items.
    std::vector<TaskRecord> ahead;
    // The checked text, parsed in place: the parsed document's names and values point into
    // it, so it goes with the document.
    QByteArray buffer;
    // The parsed document, holding the items whose bytes are not taken yet; dropped once the
    // last one is taken (reading every item at start-up does that).
    std::unique_ptr<pugi::xml_document> parsed;
    int parsedItems = 0;
    // The document as written: [0] everything up to the root's start tag, [1 .. n] the items,
    // [n + 1] the root's end tag and everything after it. Implicitly shared, so a save hands
    // it over whole without copying.
    QList<QByteArray> parts;
    // The whole document when it has no item: the root is then written as one empty tag.
    QByteArray withoutItems;
    std::vector<State> items;
    // An item's tree while a taken item is read or written.
    pugi::xml_document scratch;
    QByteArray scratchBuffer;
    // Room to write an item in before its bytes are copied out at their size.
    QByteArray writing;
    std::unique_ptr<BackgroundFileWriter> writer;
    int batchDepth = 0;
    bool savePending = false;

    ~Impl()
    {
        // The last save reaches the file before anything else goes.
        writer.reset();
    }

    void checkPosition(int position) const
    {
        if (position < 0 || size_t(position) >= items.size())
            throw Failure(QCoreApplication::translate("TaskFile", "Item index out of bounds (%1)")
                              .arg(position));
    }

    QByteArray &bytes(int position) { return parts[position + 1]; }

    void read(const QString &file, QChar decimalSeparator);
    void load(QByteArray data);
    void loadTree(QByteArray text);
    TaskRecord readItem(int position);

    void dropAhead() { ahead = {}; }

    // Takes the item's bytes from the parsed document: the bytes writing it gives.
    void take(int position)
    {
        State &state = items[size_t(position)];
        const pugi::xml_node node(state.parsed);
        bytes(position) = written(node, writing);
        // Its nodes go at once: the memory they free takes the records read after it, so the
        // start never holds the whole document and all the records together.
        node.parent().remove_child(node);
        state.parsed = nullptr;
        if (--parsedItems == 0)
            dropParsed();
    }

    void dropParsed()
    {
        const qsizetype size = buffer.size();
        parsed.reset();
        buffer = QByteArray();
        writing = QByteArray();
        parsedItems = 0;
        // A large parsed document was by far the largest thing in memory; the pages of a
        // small one are better kept for what comes next than touched afresh.
        if (size > ReleaseAfter)
            Memory::releaseFree();
    }

    // Runs f on the item's tree: the parsed node, or the item's bytes read back. A taken
    // item's bytes are made again afterwards, even when f fails, since reading may have added
    // children.
    template <typename F> auto onTree(int position, F f)
    {
        checkPosition(position);
        State &state = items[size_t(position)];
        if (state.parsed)
            return f(pugi::xml_node(state.parsed));
        const pugi::xml_node node = readBack(bytes(position));
        const auto remake = [&] {
            QByteArray made = written(node, writing);
            if (made != bytes(position)) {
                bytes(position) = made;
                state.asRead = false;
            }
        };
        try {
            auto result = f(node);
            remake();
            return result;
        } catch (...) {
            remake();
            throw;
        }
    }

    pugi::xml_node readBack(const QByteArray &itemBytes)
    {
        // Inside an element of its own, so that an item that is no element reads back too.
        scratchBuffer = "<i>" + itemBytes + "</i>";
        scratch.load_buffer(scratchBuffer.constData(), size_t(scratchBuffer.size()),
                            ReadBackOptions, pugi::encoding_utf8);
        const pugi::xml_node item = scratch.first_child().first_child();
        restoreEmptyTexts(item, scratchBuffer);
        return item;
    }

    BackgroundFileWriter::Parts document()
    {
        for (size_t i = 0; i < items.size() && parsedItems > 0; ++i)
            if (items[i].parsed)
                take(int(i));
        return items.empty() ? BackgroundFileWriter::Parts{withoutItems} : parts;
    }
};

void TaskFile::Impl::read(const QString &file, QChar decimalSeparator)
{
    path = file;
    separator = decimalSeparator;
    if (!QFileInfo::exists(file)) {
        load(QByteArray(SeedDocument));
        return;
    }
    QFile input(file);
    if (!input.open(QIODevice::ReadOnly))
        throw parseFailure(input.errorString(), 0, QString());
    QByteArray data = input.readAll();
    if (input.error() != QFileDevice::NoError)
        throw parseFailure(input.errorString(), 0, QString());
    load(std::move(data));
}

void TaskFile::Impl::load(QByteArray data)
{
    // In the own form only what is around the items needs the check, and goes through the
    // tree; the items keep the file's bytes.
    if (const std::optional<OwnFormDocument> own = findOwnForm(data)) {
        QByteArray around = data.left(own->contentBegin) + data.sliced(own->contentEnd);
        const CheckedXml checked = CheckXml(around);
        if (checked.error.isEmpty() && checked.text == around) {
            loadTree(std::move(around));
            QList<QByteArray> withItems;
            withItems.reserve(qsizetype(own->items.size()) + 2);
            withItems.append(parts.first());
            for (const auto &[begin, end] : own->items)
                withItems.append(QByteArray::fromRawData(data.constData() + begin, end - begin));
            withItems.append(parts.last());
            parts = std::move(withItems);
            items.assign(own->items.size(), State{nullptr, 0, false, true});
            ownText = std::move(data);
            return;
        }
    }
    // pugixml accepts much that is not XML; the check refuses it first, and leaves pugixml a
    // document that refers to no entity it does not know.
    CheckedXml checked = CheckXml(data);
    if (!checked.error.isEmpty())
        throw parseFailure(checked.error, checked.errorLine, checked.errorSourceLine);
    data = QByteArray();
    loadTree(std::move(checked.text));
    ownText = QByteArray();
}

void TaskFile::Impl::loadTree(QByteArray text)
{
    // pugixml parses the text where it is, without a copy of its own; held only here, the
    // text is not copied on writing either.
    auto doc = std::make_unique<pugi::xml_document>();
    const pugi::xml_parse_result result = doc->load_buffer_inplace(
        text.data(), size_t(text.size()), ParseOptions, pugi::encoding_utf8);
    if (!result) {
        // Not seen in fuzzing: the check refuses first. The line is counted in the text as
        // pugixml left it.
        const XmlPosition position = XmlPositionAt(text, qsizetype(result.offset));
        throw parseFailure(QString::fromUtf8(result.description()), position.line,
                           position.sourceLine);
    }

    // The document is always written as UTF-8, whatever the file said before.
    bool declared = false;
    for (pugi::xml_node node = doc->first_child(); node; node = node.next_sibling()) {
        if (node.type() == pugi::node_declaration) {
            node.remove_attribute("encoding");
            declared = true;
        }
    }

    // White space standing alone between the items, or alone inside an item, is
    // dropped like the white space between elements.
    pugi::xml_node root = doc->document_element();
    for (pugi::xml_node node = root.first_child(); node;) {
        pugi::xml_node next = node.next_sibling();
        if (isBlankText(node))
            root.remove_child(node);
        else if (isBlankText(node.first_child()) && !node.first_child().next_sibling())
            node.remove_child(node.first_child());
        node = next;
    }

    // What is written around the items: the nodes before and after the root (and a
    // declaration when the document has none), the root's tags.
    QByteArray before = declared ? QByteArray() : QByteArray("<?xml version=\"1.0\"?>");
    QByteArray after;
    bool pastRoot = false;
    for (pugi::xml_node node = doc->first_child(); node; node = node.next_sibling()) {
        if (node == root)
            pastRoot = true;
        else
            AppendXml(pastRoot ? after : before, node);
    }
    pugi::xml_document bare;
    pugi::xml_node emptyRoot = bare.append_child(root.name());
    for (pugi::xml_attribute attribute = root.first_attribute(); attribute;
         attribute = attribute.next_attribute())
        emptyRoot.append_copy(attribute);
    QByteArray emptyTag;
    AppendXml(emptyTag, emptyRoot); // "<Todo/>"
    withoutItems = before + emptyTag + after;

    items.clear();
    parts.clear();
    parts.append(before + emptyTag.chopped(2) + '>');
    for (pugi::xml_node node = root.first_child(); node; node = node.next_sibling()) {
        items.push_back(State{node.internal_object(), 0, false});
        parts.append(QByteArray());
    }
    parts.append("</" + QByteArray(root.name()) + '>' + after);

    parsed = std::move(doc);
    buffer = std::move(text);
    parsedItems = int(items.size());
    if (parsedItems == 0)
        dropParsed();
}

TaskFile::TaskFile() : d(std::make_unique<Impl>()) {}

TaskFile::TaskFile(std::unique_ptr<BackgroundFileWriter> writer) : d(std::make_unique<Impl>())
{
    d->writer = std::move(writer);
}

TaskFile::~TaskFile() = default;

TaskRecord TaskFile::Impl::readItem(int position)
{
    checkPosition(position);
    State &state = items[size_t(position)];
    TaskRecord record;
    const Texts texts = state.asRead ? Texts::Trust : Texts::Check;
    if (state.parsed || !readOwnFormRecord(bytes(position), texts, separator, &record))
        record =
            onTree(position, [this](pugi::xml_node item) { return readRecord(item, separator); });
    state.sid = record.SID;
    state.sidKnown = true;
    if (state.parsed)
        take(position);
    return record;
}

TaskFile::Contents::Contents() = default;
TaskFile::Contents::Contents(Contents &&) noexcept = default;
TaskFile::Contents &TaskFile::Contents::operator=(Contents &&) noexcept = default;
TaskFile::Contents::~Contents() = default;

TaskFile::Contents TaskFile::ReadContents(const QString &path, QChar decimalSeparator)
{
    Contents contents;
    contents.path = path;
    auto impl = std::make_unique<Impl>();
    try {
        impl->read(path, decimalSeparator);
    } catch (...) {
        contents.failure = std::current_exception();
        return contents;
    }
    // Read in order, up to the first that fails: ReadAllItems meets that one again, and fails
    // there as it would have without reading ahead.
    const size_t count = impl->items.size();
    impl->ahead.reserve(count);
    try {
        for (size_t position = 0; position < count; ++position)
            impl->ahead.push_back(impl->readItem(int(position)));
    } catch (...) {
    }
    contents.impl = std::move(impl);
    return contents;
}

void TaskFile::OpenTaskFile(const QString &path)
{
    // A save in flight may still point into the document read before.
    WaitForSaves();
    d->dropAhead();
    d->read(path, UserDecimalSeparator());
}

void TaskFile::OpenTaskFile(Contents contents)
{
    // A save in flight may still point into the document read before.
    WaitForSaves();
    if (contents.failure) {
        d->path = contents.path;
        std::rethrow_exception(contents.failure);
    }
    contents.impl->writer = std::move(d->writer);
    d = std::move(contents.impl);
}

int TaskFile::ItemCount() const
{
    return int(d->items.size());
}

TaskFile::Item TaskFile::ItemAt(int position) const
{
    d->checkPosition(position);
    return Item{position};
}

TaskRecord TaskFile::ReadItem(int position)
{
    return d->readItem(position);
}

std::vector<TaskRecord> TaskFile::ReadAllItems()
{
    // What was read ahead is what reading now would give: the items have not changed since.
    std::vector<TaskRecord> records = std::move(d->ahead);
    d->dropAhead();
    const size_t count = d->items.size();
    records.reserve(count);
    for (size_t position = records.size(); position < count; ++position)
        records.push_back(d->readItem(int(position)));
    return records;
}

int TaskFile::FindItemIndex(qint32 sid)
{
    // One pass over the SIDs alone, each converted once: every item was read whole at
    // start-up and every item written since was written whole, so converting the other
    // fields again would find nothing new. The first match is returned as before.
    for (size_t i = 0; i < d->items.size(); ++i) {
        Impl::State &state = d->items[i];
        if (!state.sidKnown) {
            state.sid = d->onTree(int(i), [](pugi::xml_node item) {
                Fields fields(item);
                return readInt(fields[SidField]);
            });
            state.sidKnown = true;
        }
        if (state.sid == sid)
            return int(i);
    }
    return -1;
}

void TaskFile::WriteItem(Item item, const TaskRecord &record)
{
    d->dropAhead();
    d->onTree(item.position, [&record](pugi::xml_node node) {
        writeRecord(node, record);
        return 0;
    });
    Impl::State &state = d->items[size_t(item.position)];
    state.sid = record.SID;
    state.sidKnown = true;
    if (state.parsed)
        d->take(item.position);
    SaveTaskFile();
}

TaskFile::Item TaskFile::AppendItem()
{
    d->dropAhead();
    d->parts.insert(d->parts.size() - 1, QByteArray::fromRawData(NewItem, sizeof NewItem - 1));
    d->items.push_back(Impl::State{});
    return Item{int(d->items.size()) - 1};
}

void TaskFile::RemoveItem(int position)
{
    d->dropAhead();
    d->checkPosition(position);
    if (d->items[size_t(position)].parsed && --d->parsedItems == 0)
        d->dropParsed();
    d->items.erase(d->items.begin() + position);
    d->parts.remove(position + 1);
}

void TaskFile::SaveTaskFile()
{
    if (d->batchDepth > 0) {
        d->savePending = true;
        return;
    }
    d->savePending = false;
    BackgroundFileWriter::Parts document = d->document();
    if (d->writer) {
        d->writer->write(d->path, std::move(document));
        return;
    }
    // The per-user data folder appears with the first save.
    const QString failure =
        AtomicFile::tryWrite(d->path, document, AtomicFile::MissingFolder::CreatePrivate);
    if (!failure.isEmpty())
        throw Failure(failure);
}

void TaskFile::WaitForSaves()
{
    if (d->writer)
        d->writer->waitForIdle();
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
