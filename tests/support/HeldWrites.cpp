#include "support/HeldWrites.h"

#include "platform/AtomicFile.h"

BackgroundFileWriter::WriteFile HeldWrites::function()
{
    return [this](const QString &path, const QByteArray &bytes) {
        {
            std::unique_lock lock(m_mutex);
            m_writing = true;
            m_changed.notify_all();
            m_changed.wait(lock, [this] { return m_released; });
            m_written.append(bytes);
        }
        const QString failure = AtomicFile::tryWrite(path, bytes);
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
