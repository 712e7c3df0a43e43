#pragma once

#include <QByteArray>
#include <QDir>
#include <QString>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <unistd.h>

// A property that does not hold: the fuzzer keeps the input that broke it.
#define FUZZ_CHECK(condition, ...)                                                                 \
    do {                                                                                           \
        if (!(condition)) {                                                                        \
            std::fprintf(stderr, "Property failed: %s\n", #condition);                             \
            std::fprintf(stderr, __VA_ARGS__);                                                     \
            std::fprintf(stderr, "\n");                                                            \
            std::abort();                                                                          \
        }                                                                                          \
    } while (false)

// A folder of this process's own for the files a harness writes, in memory where possible,
// removed when the process ends normally.
inline QString fuzzFolder()
{
    static const QString folder = [] {
        const QString base = QDir(QStringLiteral("/dev/shm")).exists() ? QStringLiteral("/dev/shm")
                                                                       : QDir::tempPath();
        const QString path = base + QStringLiteral("/karvel-fuzz-") + QString::number(getpid());
        QDir().mkpath(path);
        return path;
    }();
    // Registered after the folder's name exists, so it runs before the name is destroyed.
    static const bool removedAtExit = [] {
        return std::atexit([] { QDir(folder).removeRecursively(); }) == 0;
    }();
    Q_UNUSED(removedAtExit);
    return folder;
}

inline QByteArray bytes(const uint8_t *data, size_t size)
{
    return QByteArray(reinterpret_cast<const char *>(data), qsizetype(size));
}
