// The task file: whatever a file holds is refused with a message or read; a file that was read
// is saved, and opens again with the same tasks; tasks written back keep their values.
#include "FuzzSupport.h"

#include "messages/Failure.h"
#include "store/TaskFile.h"
#include "store/XmlCheck.h"

#include <QFile>

#include <pugixml.hpp>

#include <cmath>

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

constexpr char Marker[] = "<!--read through the tree-->";

// An item read, or the failure reading it gave.
struct Outcome {
    TaskRecord record;
    QString failure;
    bool operator==(const Outcome &) const = default;
};

Outcome outcome(TaskFile &file, int position)
{
    try {
        return Outcome{file.ReadItem(position), QString()};
    } catch (const Failure &failure) {
        return Outcome{TaskRecord(), failure.message()};
    }
}

bool sameTime(double a, double b)
{
    return std::fabs(a - b) <= std::fabs(a) * (5e-15 + 1.2e-16) + 5e-324;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    const QByteArray input = bytes(data, size);

    // What the check lets through, pugixml reads.
    const CheckedXml checked = CheckXml(input);
    qsizetype rootAt = -1;
    if (checked.error.isEmpty()) {
        pugi::xml_document doc;
        const pugi::xml_parse_result parsed =
            doc.load_buffer(checked.text.constData(), size_t(checked.text.size()),
                            pugi::parse_default | pugi::parse_comments | pugi::parse_pi |
                                pugi::parse_declaration | pugi::parse_doctype,
                            pugi::encoding_utf8);
        FUZZ_CHECK(parsed, "checked, but pugixml says: %s", parsed.description());
        // Where the root's start tag begins (pugixml gives where its name does).
        if (checked.text == input)
            rootAt = qsizetype(doc.document_element().offset_debug()) - 1;
    }

    const QString path = fuzzFolder() + QStringLiteral("/default.xml");
    writeFile(path, input);
    TaskFile file;
    try {
        file.OpenTaskFile(path);
    } catch (const Failure &failure) {
        FUZZ_CHECK(!checked.error.isEmpty(), "refused after the check: %s",
                   qPrintable(failure.message()));
        FUZZ_CHECK(failure.message().startsWith(checked.error + QStringLiteral("\nLine: ")),
                   "message: %s", qPrintable(failure.message()));
        return 0;
    }
    FUZZ_CHECK(checked.error.isEmpty(), "opened, but the check said: %s",
               qPrintable(checked.error));
    // A file in Karvel's own form is read without a tree; a comment before the root sends the
    // same document through the tree. Both give the same items and write the same bytes.
    if (rootAt >= 0) {
        const QString treePath = fuzzFolder() + QStringLiteral("/tree.xml");
        writeFile(treePath, QByteArray(input).insert(rootAt, Marker));
        TaskFile tree;
        tree.OpenTaskFile(treePath);
        FUZZ_CHECK(tree.ItemCount() == file.ItemCount(), "the tree has %d items, not %d",
                   tree.ItemCount(), file.ItemCount());
        bool allRead = true;
        for (int i = 0; i < file.ItemCount(); ++i) {
            const Outcome direct = outcome(file, i);
            const Outcome throughTree = outcome(tree, i);
            FUZZ_CHECK(direct == throughTree, "item %d reads otherwise through the tree: %s / %s",
                       i, qPrintable(direct.failure), qPrintable(throughTree.failure));
            allRead = allRead && direct.failure.isEmpty();
        }
        // A run saves only once every item has been read: a failure ends it first.
        if (allRead) {
            file.SaveTaskFile();
            tree.SaveTaskFile();
            QByteArray treeBytes = readFile(treePath);
            treeBytes.remove(treeBytes.indexOf(Marker), qsizetype(sizeof Marker) - 1);
            FUZZ_CHECK(treeBytes == readFile(path), "the tree writes other bytes");
        }
        writeFile(path, input);
        file.OpenTaskFile(path);
    }

    QList<TaskRecord> records;
    if (!readAll(file, &records))
        return 0;

    // Saved as it is, it reads the same.
    file.SaveTaskFile();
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
                       a.Title == b.Title && a.Content == b.Content && a.Alarm == b.Alarm,
                   "task %d changed", i);
        FUZZ_CHECK(sameTime(a.CreateTime, b.CreateTime) && sameTime(a.AlarmTime, b.AlarmTime) &&
                       sameTime(a.DoneTime, b.DoneTime) && sameTime(a.DeleteTime, b.DeleteTime),
                   "task %d changed its times", i);
    }
    return 0;
}
