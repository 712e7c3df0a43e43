#pragma once

#include "platform/AtomicFile.h"

#include <QByteArray>
#include <QList>
#include <QString>

#include <condition_variable>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <thread>

class QObject;

// Replaces a file from a thread of its own, so that whoever asks never waits for the disk.
// A write is handed over whole, as parts that nobody changes afterwards (implicitly shared
// byte arrays, written one after the other). While a write runs, the latest request waits
// and any later one replaces it: changes that arrive during a write end in one next write
// that holds all of them. Every write goes through AtomicFile, so a kill at any moment leaves
// the old file or the new one whole.
//
// A failed write is reported once, with AtomicFile's text: thrown as Failure from the event
// loop of the thread that made the writer (where the application's fatal-error handler
// catches it), or by waitForIdle() if that comes first. Until it has been reported, further
// requests are dropped, so the file keeps the content of the last write that succeeded.
class BackgroundFileWriter {
public:
    using Parts = QList<QByteArray>;
    // Replaces the file at `path` with the parts, one after the other; returns the failure's
    // text, or an empty text.
    using WriteFile = std::function<QString(const QString &path, const Parts &parts)>;

    // Writes through AtomicFile, a missing folder handled as `missing` says.
    static WriteFile
    atomicWrite(AtomicFile::MissingFolder missing = AtomicFile::MissingFolder::Fail);

    explicit BackgroundFileWriter(WriteFile writeFile = atomicWrite());
    // Finishes the write running and the one waiting, then ends the thread. A failure not
    // reported by then is dropped.
    ~BackgroundFileWriter();
    BackgroundFileWriter(const BackgroundFileWriter &) = delete;
    BackgroundFileWriter &operator=(const BackgroundFileWriter &) = delete;

    // Asks for the file at `path` to hold the parts, one after the other. Returns at once.
    void write(const QString &path, Parts parts);
    // Returns once every requested write has ended. Throws the Failure of a write that failed
    // and was not reported yet.
    void waitForIdle();

private:
    struct Request {
        QString path;
        Parts parts;
    };
    void run();
    // On the owner's thread: throws the failure unless it was reported already.
    void reportFailure();

    WriteFile m_writeFile;
    // Lives on the owner's thread; failures are delivered to it.
    std::unique_ptr<QObject> m_owner;
    std::mutex m_mutex;
    std::condition_variable m_wake;
    std::condition_variable m_idle;
    std::optional<Request> m_waiting;
    bool m_writing = false;
    bool m_stopping = false;
    QString m_failure;
    std::thread m_thread;
};
