// The task file: whatever a file holds is refused with a message or read; a file that was read
// is saved, and opens again with the same tasks; tasks written back keep their values. Saved
// once every item is read, a document pugixml reads alike is written as it always was: as
// pugixml's tree of it, read as the task file reads it, written whole.
#include "FuzzSupport.h"

#include "messages/Failure.h"
#include "store/TaskFile.h"
#include "store/XmlWrite.h"

#include <QFile>

#include <pugixml.hpp>

#include <cmath>
#include <optional>

namespace {

void writeFile(const QString &path, const QByteArray &content)
{
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate) ||
        file.write(content) != content.size())
        std::abort();
}

// Every item read, or none when any fails to read.
bool readAll(TaskFile &file, QList<TaskRecord> *records)
{
    try {
        for (int i = 0; i < file.ItemCount(); ++i)
            records->append(file.ReadItem(i));
        return true;
    } catch (const Failure &) {
        return false;
    }
}

QByteArray readFile(const QString &path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        std::abort();
    return file.readAll();
}

const char *const ReadOrder[] = {"SID",        "PID",   "Priority",  "Title",    "Content",
                                 "CreateTime", "Alarm", "AlarmTime", "DoneTime", "DeleteTime"};

// The bytes the task file was saved as when it was one pugixml tree, once every item was read;
// none where that tree is not the document's (entities, which pugixml does not expand; another
// encoding; a CR in a processing instruction, which pugixml kept and XML makes LF) or where an
// item fails to read.
std::optional<QByteArray> savedAsTree(const QByteArray &input)
{
    if (input.contains("<!DOCTYPE") || input.contains("encoding") || input.startsWith('\0') ||
        input.startsWith("\xFE\xFF") || input.startsWith("\xFF\xFE") ||
        (input.contains("<?") && input.contains('\r')))
        return std::nullopt;
    pugi::xml_document doc;
    if (!doc.load_buffer(input.constData(), size_t(input.size()),
                         pugi::parse_default | pugi::parse_comments | pugi::parse_pi |
                             pugi::parse_declaration | pugi::parse_doctype |
                             pugi::parse_ws_pcdata_single,
                         pugi::encoding_utf8))
        return std::nullopt;
    const auto blank = [](pugi::xml_node node) {
        if (node.type() != pugi::node_pcdata)
            return false;
        for (const char *c = node.value(); *c; ++c)
            if (*c != ' ' && *c != '\t' && *c != '\r' && *c != '\n')
                return false;
        return true;
    };
    pugi::xml_node root = doc.document_element();
    for (pugi::xml_node node = root.first_child(); node;) {
        const pugi::xml_node next = node.next_sibling();
        if (blank(node))
            root.remove_child(node);
        else if (blank(node.first_child()) && !node.first_child().next_sibling())
            node.remove_child(node.first_child());
        node = next;
    }
    for (pugi::xml_node item = root.first_child(); item; item = item.next_sibling()) {
        if (item.type() != pugi::node_element)
            return std::nullopt;
        for (const char *name : ReadOrder) {
            pugi::xml_node element = item.child(name);
            if (!element)
                element = item.append_child(name);
            const pugi::xml_node first = element.first_child();
            if (!first)
                element.append_child(pugi::node_pcdata);
            else if (first.type() != pugi::node_pcdata || first.next_sibling())
                return std::nullopt;
        }
    }
    return WriteXmlDocument(doc);
}

bool sameTime(double a, double b)
{
    return std::fabs(a - b) <= std::fabs(a) * (5e-15 + 1.2e-16) + 5e-324;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    const QByteArray input = bytes(data, size);

    const QString path = fuzzFolder() + QStringLiteral("/default.xml");
    writeFile(path, input);
    TaskFile file;
    try {
        file.OpenTaskFile(path);
    } catch (const Failure &failure) {
        // The reason, the line and the line's text, nothing else.
        const QStringList lines = failure.message().split(u'\n');
        FUZZ_CHECK(lines.size() == 3 && !lines[0].isEmpty() &&
                       lines[1].startsWith(QStringLiteral("Line: ")) && lines[1].size() > 6 &&
                       lines[2].size() <= 40,
                   "message: %s", qPrintable(failure.message()));
        FUZZ_CHECK(readFile(path) == input, "a refused file was changed");
        return 0;
    }
    QList<TaskRecord> records;
    if (!readAll(file, &records))
        return 0;

    // Saved as it is, it reads the same, and is what the whole tree wrote.
    file.SaveTaskFile();
    if (const std::optional<QByteArray> tree = savedAsTree(input))
        FUZZ_CHECK(readFile(path) == *tree, "saved otherwise than the tree: %s / %s",
                   readFile(path).constData(), tree->constData());
    TaskFile saved;
    try {
        saved.OpenTaskFile(path);
    } catch (const Failure &failure) {
        FUZZ_CHECK(false, "a saved file does not open: %s", qPrintable(failure.message()));
    }
    QList<TaskRecord> again;
    FUZZ_CHECK(readAll(saved, &again), "a saved file does not read");
    FUZZ_CHECK(again == records, "a saved file reads differently");

    // Every task written back reads back: the same texts and numbers, the times to 15 digits.
    for (int i = 0; i < records.size(); ++i)
        saved.WriteItem(saved.ItemAt(i), records[i]);
    TaskFile rewritten;
    try {
        rewritten.OpenTaskFile(path);
    } catch (const Failure &failure) {
        FUZZ_CHECK(false, "a rewritten file does not open: %s", qPrintable(failure.message()));
    }
    QList<TaskRecord> back;
    FUZZ_CHECK(readAll(rewritten, &back), "a rewritten file does not read");
    FUZZ_CHECK(back.size() == records.size(), "a rewritten file has other tasks");
    for (int i = 0; i < records.size(); ++i) {
        const TaskRecord &a = records[i];
        const TaskRecord &b = back[i];
        FUZZ_CHECK(a.SID == b.SID && a.PID == b.PID && a.Priority == b.Priority &&
                       a.Title == b.Title && a.Content == b.Content && a.Alarm == b.Alarm &&
                       a.Repeat == b.Repeat,
                   "task %d changed", i);
        FUZZ_CHECK(sameTime(a.CreateTime, b.CreateTime) && sameTime(a.AlarmTime, b.AlarmTime) &&
                       sameTime(a.DoneTime, b.DoneTime) && sameTime(a.DeleteTime, b.DeleteTime),
                   "task %d changed its times", i);
    }
    return 0;
}
