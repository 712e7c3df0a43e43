/*
 * Runs one worker thread that takes the latest request from m_waiting under m_mutex, writes it
 * with the mutex released, and records a failure in m_failure. waitForIdle() and a queued
 * reportFailure() both take the failure by swapping it out, so whichever comes first throws it and
 * the other finds an empty text.
 */
#include "platform/BackgroundFileWriter.h"

#include "messages/Failure.h"

#include <QObject>

BackgroundFileWriter::WriteFile BackgroundFileWriter::atomicWrite(AtomicFile::MissingFolder missing)
{
    return [missing](const QString &path, const Parts &parts) {
        return AtomicFile::tryWrite(path, parts, missing);
    };
}

// m_owner is made here, on the constructing thread, so a queued failure report runs on that
// thread's event loop.
BackgroundFileWriter::BackgroundFileWriter(WriteFile writeFile)
    : m_writeFile(std::move(writeFile)), m_owner(std::make_unique<QObject>())
{}

BackgroundFileWriter::~BackgroundFileWriter()
{
    {
        const std::lock_guard lock(m_mutex);
        m_stopping = true;
    }
    m_wake.notify_one();
    if (m_thread.joinable())
        m_thread.join();
}

void BackgroundFileWriter::write(const QString &path, Parts parts)
{
    {
        const std::lock_guard lock(m_mutex);
        // After a failure the file keeps the last content written whole; the failure ends
        // the program once it is reported.
        if (!m_failure.isEmpty())
            return;
        m_waiting = Request{path, std::move(parts)};
        // Started on first use: a program that never changes anything has no extra thread.
        if (!m_thread.joinable())
            m_thread = std::thread([this] { run(); });
    }
    m_wake.notify_one();
}

void BackgroundFileWriter::waitForIdle()
{
    QString failure;
    {
        std::unique_lock lock(m_mutex);
        m_idle.wait(lock, [this] { return !m_writing && !m_waiting; });
        // Swapping empties m_failure, so the queued report later finds nothing, and write()
        // accepts requests again.
        failure.swap(m_failure);
    }
    if (!failure.isEmpty())
        throw Failure(failure);
}

void BackgroundFileWriter::reportFailure()
{
    QString failure;
    {
        const std::lock_guard lock(m_mutex);
        failure.swap(m_failure);
    }
    if (!failure.isEmpty())
        throw Failure(failure);
}

void BackgroundFileWriter::run()
{
    std::unique_lock lock(m_mutex);
    for (;;) {
        // The loop ends only when stopping with nothing waiting, so a request made before
        // destruction is still written.
        m_wake.wait(lock, [this] { return m_waiting || m_stopping; });
        if (!m_waiting)
            return;
        Request request = std::move(*m_waiting);
        m_waiting.reset();
        m_writing = true;
        // The disk work runs unlocked, so write() never waits behind it.
        lock.unlock();

        QString failure = m_writeFile(request.path, request.parts);
        request.parts.clear();

        lock.lock();
        m_writing = false;
        if (!failure.isEmpty()) {
            m_failure = std::move(failure);
            // A request that arrived during the failing write is dropped too.
            m_waiting.reset();
            QMetaObject::invokeMethod(
                m_owner.get(), [this] { reportFailure(); }, Qt::QueuedConnection);
        }
        m_idle.notify_all();
    }
}
