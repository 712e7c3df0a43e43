#pragma once

#include "TaskRecord.h"

#include <QString>

#include <memory>

// The task file: an XML document with root Todo and one TODOItem element per task, held in
// memory for the whole run and written back whole after every change. Every failure throws
// Failure with the text the user is shown.
class TaskFile {
public:
    // Opaque handle of an item element; valid until the document changes.
    struct Item {
        void *node = nullptr;
    };

    TaskFile();
    ~TaskFile();
    TaskFile(const TaskFile &) = delete;
    TaskFile &operator=(const TaskFile &) = delete;

    // Reads the file at path, or starts from the seed document when there is none
    // (nothing is written then).
    void OpenTaskFile(const QString &path);

    int ItemCount() const;
    Item ItemAt(int position) const;
    TaskRecord ReadItem(int position);
    // Position of the first item with that SID, or -1.
    int FindItemIndex(qint32 sid);
    // Writes every field into the item, then saves.
    void WriteItem(Item item, const TaskRecord &record);
    Item AppendItem();
    void RemoveItem(int position);
    // Replaces the file atomically with the whole document.
    void SaveTaskFile();

    QString path() const;

private:
    struct Impl;
    std::unique_ptr<Impl> d;
};
