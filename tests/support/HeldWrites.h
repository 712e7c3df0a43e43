#pragma once

#include "platform/BackgroundFileWriter.h"

#include <QByteArrayList>

#include <condition_variable>
#include <mutex>

// Writes for a BackgroundFileWriter that go through AtomicFile as usual, but the first one
// waits on the writing thread until released, so that a test can make changes while a write
// runs. Records the bytes of every write.
class HeldWrites {
public:
    BackgroundFileWriter::WriteFile function();
    // Returns once the first write has started (and is held).
    void waitUntilWriting();
    // Lets the held write, and every later one, go on.
    void release();
    // Returns once `count` writes have ended, whether they succeeded or not.
    void waitUntilWritten(int count);
    QByteArrayList written() const;

private:
    mutable std::mutex m_mutex;
    std::condition_variable m_changed;
    bool m_writing = false;
    bool m_released = false;
    int m_ended = 0;
    QByteArrayList m_written;
};
