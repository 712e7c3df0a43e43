/*
 * Every write blocks on its writing thread until release() has been called. It then records its
 * bytes under the mutex, writes through AtomicFile outside the lock, and counts itself as ended
 * whether or not it failed. One condition variable wakes all waiters on each change.
 */
#include "support/HeldWrites.h"

#include "platform/AtomicFile.h"

BackgroundFileWriter::WriteFile HeldWrites::function()
{
    // The function captures this, so the HeldWrites must outlive the writer that uses it.
    return [this](const QString &path, const BackgroundFileWriter::Parts &parts) {
        {
            std::unique_lock lock(m_mutex);
            m_writing = true;
            m_changed.notify_all();
            m_changed.wait(lock, [this] { return m_released; });
            m_written.append(parts.join());
        }
        const QString failure = AtomicFile::tryWrite(path, parts);
        const std::lock_guard lock(m_mutex);
        ++m_ended;
        m_changed.notify_all();
        return failure;
    };
}

void HeldWrites::waitUntilWriting()
{
    std::unique_lock lock(m_mutex);
    m_changed.wait(lock, [this] { return m_writing; });
}

void HeldWrites::release()
{
    const std::lock_guard lock(m_mutex);
    m_released = true;
    m_changed.notify_all();
}

void HeldWrites::waitUntilWritten(int count)
{
    std::unique_lock lock(m_mutex);
    m_changed.wait(lock, [this, count] { return m_ended >= count; });
}

QByteArrayList HeldWrites::written() const
{
    const std::lock_guard lock(m_mutex);
    return m_written;
}
