#include "store/TaskFile.h"

#include "messages/Failure.h"
#include "platform/AtomicFile.h"
#include "platform/BackgroundFileWriter.h"
#include "platform/Memory.h"
#include "store/DateTimeNumber.h"
#include "store/XmlRead.h"
#include "store/XmlWrite.h"

#include <QCoreApplication>
#include <QFile>
#include <QFileInfo>
#include <QList>

#include <pugixml.hpp>

#include <cmath>
#include <cstring>
#include <utility>
#include <vector>

namespace {

const char SeedDocument[] = "<?xml version=\"1.0\" ?><Todo></Todo>";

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

// The ten fields of an item, in the order they are read, and the one it may have: the rule of
// a repeating reminder, written only for a task that repeats.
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
    FieldCount,
    RepeatField = FieldCount,
    AnyFieldCount
};

// The field names, each a literal: its data ends in a null byte.
constexpr QByteArrayView FieldNames[AnyFieldCount] = {
    "SID",   "PID",       "Priority", "Title",      "Content", "CreateTime",
    "Alarm", "AlarmTime", "DoneTime", "DeleteTime", "Repeat"};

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
    case 6:
        return either(RepeatField, RepeatField);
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

// An item's field elements, found in one walk over its children: for each field the first
// child element of its name.
class Fields {
public:
    explicit Fields(pugi::xml_node item) : m_item(item)
    {
        if (item.type() != pugi::node_element)
            throw notSingleText();
        int missing = AnyFieldCount;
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

    // The optional field's element, or none.
    pugi::xml_node optional(Field field) const { return m_elements[field]; }

    // The field's element, created empty at the end of the item when there is none.
    pugi::xml_node operator[](Field field)
    {
        if (!m_elements[field]) {
            m_elements[field] = m_item.append_child(FieldNames[field].data());
            m_grew = true;
        }
        return m_elements[field];
    }

    // The field's one text node (see textNode).
    pugi::xml_node text(Field field)
    {
        const pugi::xml_node element = (*this)[field];
        m_grew = m_grew || !element.first_child();
        return textNode(element);
    }

    // Whether an element or a text was added to the item.
    bool grew() const { return m_grew; }

private:
    bool m_grew = false;
    pugi::xml_node m_item;
    pugi::xml_node m_elements[AnyFieldCount];
};

qint32 readInt(pugi::xml_node textNode)
{
    const char *text = textNode.value();
    qint32 value = 0;
    if (!TryParseInt(QByteArrayView(text), &value))
        return ParseInt(QString::fromUtf8(text)); // throws the conversion failure
    return value;
}

QByteArray readText(pugi::xml_node textNode)
{
    return Utf8ToAnsi(QByteArrayView(textNode.value()));
}

// The rule of a repeating reminder, as the file holds it: never cut and never refused, since a
// rule the program cannot use is still kept. An element with more than a text in it reads as
// what it holds, written out, so that it counts as a rule the program does not know.
QByteArray readRepeat(pugi::xml_node element)
{
    if (!element)
        return QByteArray();
    const pugi::xml_node first = element.first_child();
    if (!first)
        return QByteArray();
    if (first.type() == pugi::node_pcdata && !first.next_sibling())
        return QByteArray(first.value());
    QByteArray inner;
    for (pugi::xml_node child = first; child; child = child.next_sibling())
        AppendXml(inner, child);
    return inner;
}

double readTime(pugi::xml_node textNode, QChar separator)
{
    const char *text = textNode.value();
    double value = 0;
    if (!TryParseFloat(QByteArrayView(text), &value, separator))
        return ParseFloat(QString::fromUtf8(text), separator); // throws the conversion failure
    return value;
}

// Reads the item's record, creating missing fields and empty texts as it goes; *grew tells
// whether it did, also when it fails.
TaskRecord readRecord(pugi::xml_node item, QChar separator, bool *grew = nullptr)
{
    Fields fields(item);
    struct Report {
        const Fields &fields;
        bool *grew;
        ~Report()
        {
            if (grew)
                *grew = fields.grew();
        }
    } report{fields, grew};
    TaskRecord r;
    r.SID = readInt(fields.text(SidField));
    r.PID = readInt(fields.text(PidField));
    r.Priority = readInt(fields.text(PriorityField));
    r.Title = readText(fields.text(TitleField));
    r.Content = readText(fields.text(ContentField));
    r.CreateTime = readTime(fields.text(CreateTimeField), separator);
    r.Alarm = QByteArray(fields.text(AlarmField).value()).toUpper() == "TRUE";
    r.AlarmTime = readTime(fields.text(AlarmTimeField), separator);
    r.DoneTime = readTime(fields.text(DoneTimeField), separator);
    r.DeleteTime = readTime(fields.text(DeleteTimeField), separator);
    r.Repeat = readRepeat(fields.optional(RepeatField));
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
    // The rule is written only for a task that repeats, and left as the file has it while it
    // reads as the record's.
    pugi::xml_node repeat = fields.optional(RepeatField);
    if (readRepeat(repeat) == record.Repeat)
        return;
    if (record.Repeat.isEmpty()) {
        item.remove_child(repeat);
        return;
    }
    if (!repeat)
        repeat = item.append_child(FieldNames[RepeatField].data());
    while (repeat.first_child())
        repeat.remove_child(repeat.first_child());
    writeText(repeat, QString::fromUtf8(record.Repeat));
}

// The node as the file is written, in bytes of its own size: `scratch` is reused for the
// writing, so that an item's bytes take no more room than they need.
QByteArray written(pugi::xml_node node, QByteArray &scratch)
{
    scratch.resize(0);
    AppendXml(scratch, node);
    return QByteArray(scratch.constData(), scratch.size());
}

} // namespace

struct TaskFile::Impl {
    // What is known of an item besides its bytes.
    struct State {
        qint32 sid = 0;
        bool sidKnown = false;
        // The bytes the item has once it is read, when reading it adds to it (a missing field,
        // a field without text): until then it is written as the file had it.
        QByteArray onceRead;
    };

    QString path;
    // The file's bytes, when some items' bytes are parts of it (an item whose bytes are what
    // reading it writes keeps the file's own); kept while any part may point into it.
    QByteArray fileText;
    // The user's decimal separator when the file was read, for reading its items.
    QChar separator;
    // The records of the first items, read with the file up to the first that fails to read,
    // for ReadItem and ReadAllItems; cut back by any change to the items before their end.
    std::vector<TaskRecord> ahead;
    // The document as written: [0] everything up to the root's start tag, [1 .. n] the items,
    // [n + 1] the root's end tag and everything after it. Implicitly shared, so a save hands
    // it over whole without copying.
    QList<QByteArray> parts;
    // The whole document when it has no item: the root is then written as one empty tag.
    QByteArray withoutItems;
    std::vector<State> items;
    // An item's tree while a taken item is read or written.
    pugi::xml_document scratch;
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
    TaskRecord readItem(int position);

    // The records read ahead stop before the item at the position.
    void aheadUpTo(int position)
    {
        if (size_t(position) < ahead.size())
            ahead.resize(size_t(position));
    }

    // Runs f on the item's tree, its bytes read back, and makes its bytes again afterwards,
    // even when f fails, since reading may have added children.
    template <typename F> auto onTree(int position, F f)
    {
        checkPosition(position);
        State &state = items[size_t(position)];
        const pugi::xml_node node = ReadWrittenNode(bytes(position), scratch);
        const auto remake = [&] {
            QByteArray made = written(node, writing);
            if (made != bytes(position)) {
                bytes(position) = made;
                state.onceRead = QByteArray();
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

    BackgroundFileWriter::Parts document() const
    {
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
    // One pass: expat checks the document, and each item, as it ends, is written and read.
    items.clear();
    ahead.clear();
    parts = {QByteArray()};
    // Room for as many items as the file holds in Karvel's form (each of those takes 200 bytes
    // or more): growing a list of 100,000 records step by step would copy it into fresh memory
    // again and again, while room never used is never touched.
    const qsizetype room = data.size() / 200;
    items.reserve(size_t(room));
    ahead.reserve(size_t(room));
    parts.reserve(room + 2);
    bool referenced = false;
    bool failed = false;
    pugi::xml_document frame;
    QByteArray readBytes;
    const auto item = [&](pugi::xml_node node, QByteArrayView source) {
        writing.resize(0);
        AppendXml(writing, node);
        State state;
        bool grew = false;
        try {
            TaskRecord record = readRecord(node, separator, &grew);
            state.sid = record.SID;
            state.sidKnown = true;
            if (!failed)
                ahead.push_back(std::move(record));
        } catch (const Failure &) {
            // Met again, and thrown, where the item is read.
            failed = true;
        }
        // The item as it is written once read.
        const QByteArray &read = grew ? readBytes : writing;
        if (grew) {
            readBytes.resize(0);
            AppendXml(readBytes, node);
        }
        if (!source.isEmpty() && source == QByteArrayView(read)) {
            // Already as it is written once read: the file's own bytes.
            parts.append(QByteArray::fromRawData(source.data(), source.size()));
            referenced = true;
        } else {
            parts.append(QByteArray(writing.constData(), writing.size()));
            if (grew)
                state.onceRead = QByteArray(readBytes.constData(), readBytes.size());
        }
        items.push_back(std::move(state));
    };
    // An item of the simplest shape with every field holding a text that converts (every item
    // of a file Karvel wrote) is read without a tree: its record straight from its texts, its
    // bytes written straight from them, reading adding nothing. Any other is built.
    const auto flatItem = [&](const FlatItem &flat, QByteArrayView source) {
        const FlatItem::Child *fields[AnyFieldCount] = {};
        for (int i = 0; i < flat.count; ++i) {
            const FlatItem::Child &child = flat.children[size_t(i)];
            const int field = fieldNamed(QByteArrayView(child.name));
            if (field >= 0 && !fields[field])
                fields[field] = &child;
        }
        for (int field = 0; field < FieldCount; ++field)
            if (!fields[field] || !fields[field]->hasText)
                return false;
        const auto text = [&fields](Field field) { return QByteArrayView(fields[field]->text); };
        TaskRecord r;
        if (!TryParseInt(text(SidField), &r.SID) || !TryParseInt(text(PidField), &r.PID) ||
            !TryParseInt(text(PriorityField), &r.Priority) ||
            !TryParseFloat(text(CreateTimeField), &r.CreateTime, separator) ||
            !TryParseFloat(text(AlarmTimeField), &r.AlarmTime, separator) ||
            !TryParseFloat(text(DoneTimeField), &r.DoneTime, separator) ||
            !TryParseFloat(text(DeleteTimeField), &r.DeleteTime, separator))
            return false;
        r.Title = Utf8ToAnsi(text(TitleField));
        r.Content = Utf8ToAnsi(text(ContentField));
        r.Alarm = text(AlarmField).compare("TRUE", Qt::CaseInsensitive) == 0;
        if (const FlatItem::Child *repeat = fields[RepeatField])
            r.Repeat = QByteArray(repeat->text.data(), qsizetype(repeat->text.size()));
        // The file's own bytes stand for the item where they are what writing it gives (as
        // AppendXml writes the tree it stands for): checked piece by piece, written only
        // where they differ.
        qsizetype at = 0;
        const auto match = [&source, &at](QByteArrayView bytes) {
            if (bytes.size() > source.size() - at ||
                std::memcmp(source.data() + at, bytes.data(), size_t(bytes.size())))
                return false;
            at += bytes.size();
            return true;
        };
        bool same = match("<") && match(flat.name) && match(">");
        for (int i = 0; same && i < flat.count; ++i) {
            const FlatItem::Child &child = flat.children[size_t(i)];
            same = match("<") && match(child.name) &&
                   (child.hasText ? match(">") && MatchXmlText(source, &at, child.text) &&
                                        match("</") && match(child.name) && match(">")
                                  : match("/>"));
        }
        same = same && match("</") && match(flat.name) && match(">") && at == source.size();
        if (same) {
            parts.append(QByteArray::fromRawData(source.data(), source.size()));
            referenced = true;
        } else {
            const auto put = [this](QByteArrayView bytes) { writing.append(bytes); };
            writing.resize(0);
            put("<");
            put(flat.name);
            put(">");
            for (int i = 0; i < flat.count; ++i) {
                const FlatItem::Child &child = flat.children[size_t(i)];
                put("<");
                put(child.name);
                if (!child.hasText) {
                    put("/>");
                    continue;
                }
                put(">");
                AppendXmlText(writing, child.text.c_str());
                put("</");
                put(child.name);
                put(">");
            }
            put("</");
            put(flat.name);
            put(">");
            parts.append(QByteArray(writing.constData(), writing.size()));
        }
        State state;
        state.sid = r.SID;
        state.sidKnown = true;
        items.push_back(std::move(state));
        if (!failed)
            ahead.push_back(std::move(r));
        return true;
    };
    XmlReadFailure failure;
    if (!ReadXmlDocument(data, frame, item, flatItem, &failure)) {
        items.clear();
        ahead.clear();
        parts.clear();
        throw parseFailure(failure.reason, failure.line, failure.sourceLine);
    }
    writing = QByteArray();

    // What is written around the items: the nodes before and after the root (and a
    // declaration when the document has none), the root's tags.
    const pugi::xml_node root = frame.document_element();
    bool declared = false;
    for (pugi::xml_node node = frame.first_child(); node; node = node.next_sibling())
        declared = declared || node.type() == pugi::node_declaration;
    QByteArray before = declared ? QByteArray() : QByteArray("<?xml version=\"1.0\"?>");
    QByteArray after;
    bool pastRoot = false;
    for (pugi::xml_node node = frame.first_child(); node; node = node.next_sibling()) {
        if (node == root)
            pastRoot = true;
        else
            AppendXml(pastRoot ? after : before, node);
    }
    QByteArray emptyTag;
    AppendXml(emptyTag, root); // "<Todo/>", the items gone
    withoutItems = before + emptyTag + after;
    parts.first() = before + emptyTag.chopped(2) + '>';
    parts.append("</" + QByteArray(root.name()) + '>' + after);
    const qsizetype size = data.size();
    fileText = referenced ? std::move(data) : QByteArray();
    // A large document's parse was by far the largest thing in memory; the pages of a small
    // one are better kept for what comes next than touched afresh.
    if (size > ReleaseAfter)
        Memory::releaseFree();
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
    if (!state.onceRead.isNull())
        bytes(position) = std::exchange(state.onceRead, QByteArray());
    if (size_t(position) < ahead.size())
        return ahead[size_t(position)];
    TaskRecord record =
        onTree(position, [this](pugi::xml_node item) { return readRecord(item, separator); });
    state.sid = record.SID;
    state.sidKnown = true;
    return record;
}

void TaskFile::OpenTaskFile(const QString &path)
{
    // A save in flight may still point into the document read before.
    WaitForSaves();
    d->read(path, UserDecimalSeparator());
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
    // What was read with the file is what reading now would give: the items before the first
    // change since are as they were.
    std::vector<TaskRecord> records = std::move(d->ahead);
    d->ahead = {};
    for (size_t position = 0; position < records.size(); ++position) {
        Impl::State &state = d->items[position];
        if (!state.onceRead.isNull())
            d->bytes(int(position)) = std::exchange(state.onceRead, QByteArray());
    }
    const size_t count = d->items.size();
    records.reserve(count);
    for (size_t position = records.size(); position < count; ++position)
        records.push_back(d->readItem(int(position)));
    return records;
}

int TaskFile::FindItemIndex(qint32 sid)
{
    // One pass over the SIDs alone, each converted once: every item was read whole when the
    // file was read and every item written since was written whole, so converting the other
    // fields again would find nothing new. The first match is returned as before.
    for (size_t i = 0; i < d->items.size(); ++i) {
        Impl::State &state = d->items[i];
        if (!state.sidKnown) {
            state.sid = d->onTree(int(i), [](pugi::xml_node item) {
                Fields fields(item);
                return readInt(fields.text(SidField));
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
    d->aheadUpTo(item.position);
    d->onTree(item.position, [&record](pugi::xml_node node) {
        writeRecord(node, record);
        return 0;
    });
    Impl::State &state = d->items[size_t(item.position)];
    state.sid = record.SID;
    state.sidKnown = true;
    SaveTaskFile();
}

TaskFile::Item TaskFile::AppendItem()
{
    d->parts.insert(d->parts.size() - 1, QByteArray::fromRawData(NewItem, sizeof NewItem - 1));
    d->items.push_back(Impl::State{});
    return Item{int(d->items.size()) - 1};
}

void TaskFile::RemoveItem(int position)
{
    d->checkPosition(position);
    if (size_t(position) < d->ahead.size())
        d->ahead.erase(d->ahead.begin() + position);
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
