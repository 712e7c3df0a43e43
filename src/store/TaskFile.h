#pragma once

#include "store/TaskRecord.h"

#include <QString>

#include <memory>
#include <vector>

class BackgroundFileWriter;

// The task file: an XML document with root Todo and one TODOItem element per task, held in
// memory for the whole run and written back whole after every change. Every failure throws
// Failure with the text the user is shown.
//
// The file is read in one pass of expat (see store/XmlRead.h), which writes each item's bytes
// (see store/XmlWrite.h) and reads its record as the item ends; the document is then kept as
// those bytes, made again only when an item changes. An item whose bytes in the file are what
// reading it writes (every item of a file Karvel wrote) keeps the file's own. A save writes the
// items' bytes one after the other, so a change costs the making of one item's bytes, not the
// writing of the whole document; the file's bytes are those the whole document would be written
// as.
class TaskFile {
    struct Impl;

public:
    // An item by its position; valid until an item is appended or removed.
    struct Item {
        int position = -1;
    };

    // Saves are written before SaveTaskFile returns.
    TaskFile();
    // Saves are handed to the writer's thread.
    explicit TaskFile(std::unique_ptr<BackgroundFileWriter> writer);
    // Waits for the last save.
    ~TaskFile();
    TaskFile(const TaskFile &) = delete;
    TaskFile &operator=(const TaskFile &) = delete;

    // Reads the file at path, or starts from the seed document when there is none
    // (nothing is written then). A file that is not well-formed XML (see ReadXmlDocument)
    // fails with the reason, a line break, "Line: N", a line break and the first 40 characters
    // of that line; the file is left as it is.
    void OpenTaskFile(const QString &path);

    // Every child node of the root counts as an item, whatever its kind or name.
    int ItemCount() const;
    // The item at a 0-based position; a position out of range fails.
    Item ItemAt(int position) const;
    // All ten fields of the item, its children found in one walk; a missing child is created
    // empty at the end of the item first. Fails on a text that does not convert and on an
    // element (or item) that does not hold a single text node. The optional Repeat child is
    // read as it is, whatever it holds (an element inside it reads as written out), and never
    // added.
    TaskRecord ReadItem(int position);
    // The records of every item in order, as ReadItem of each in turn would read them, failing
    // where it would fail.
    std::vector<TaskRecord> ReadAllItems();
    // Position of the first item with that SID, or -1. Looks at the SIDs only.
    int FindItemIndex(qint32 sid);
    // Writes every field into the item (children by name, missing ones appended), then
    // saves. Characters XML 1.0 cannot hold are left out of the texts. Repeat is written only
    // when it is not empty, and a Repeat child that reads as the record's is left as it is.
    void WriteItem(Item item, const TaskRecord &record);
    // A new empty TODOItem element after all others; not saved.
    Item AppendItem();
    // Removes the item at the position; not saved.
    void RemoveItem(int position);
    // Replaces the file atomically with the whole document, now or on the writer's thread, as
    // UTF-8 without white space of its own (a CR in a text is written as a character
    // reference, so it reads back as CR); a missing folder is created (mode 0700) first.
    void SaveTaskFile();
    // Returns once every save has reached the file; a failed background save throws its
    // Failure here unless it was reported already.
    void WaitForSaves();
    // Saves asked for between beginBatch() and endBatch() wait for endBatch(), which writes
    // the file once if any was asked for: many changes at once (a sync) are one save, not one
    // each. Batches nest.
    void beginBatch();
    void endBatch();

    QString path() const;

private:
    std::unique_ptr<Impl> d;
};
