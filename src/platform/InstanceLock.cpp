#include "platform/InstanceLock.h"

#include <QDir>
#include <QFile>
#include <QHash>

#include <cerrno>
#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

namespace {
// Any character that is not plainly safe in a file name becomes '_'.
QString safeFileName(const QString &name)
{
    QString out;
    for (const QChar c : name) {
        const char16_t u = c.unicode();
        const bool plain = (u >= 'a' && u <= 'z') || (u >= 'A' && u <= 'Z') ||
                           (u >= '0' && u <= '9') || u == '-' || u == '_' || u == '.';
        out += plain ? c : QLatin1Char('_');
    }
    if (out.isEmpty() || out == QLatin1String(".") || out == QLatin1String(".."))
        out.prepend(QLatin1Char('_'));
    return out;
}

// Descriptors of the locks this process holds, kept open until it ends.
QHash<QString, int> &heldLocks()
{
    static QHash<QString, int> locks;
    return locks;
}
} // namespace

QString InstanceLock::lockFilePath(const QString &name)
{
    const QString runtimeDir = qEnvironmentVariable("XDG_RUNTIME_DIR");
    if (!runtimeDir.isEmpty() && QDir::isAbsolutePath(runtimeDir))
        return QDir(runtimeDir).filePath(safeFileName(name) + QStringLiteral(".lock"));
    // /tmp is shared by every user: the uid keeps the name per user.
    return QStringLiteral("/tmp/") + safeFileName(name) + QLatin1Char('-') +
           QString::number(getuid()) + QStringLiteral(".lock");
}

InstanceLock::Result InstanceLock::acquire(const QString &name)
{
    const QString path = lockFilePath(name);
    if (heldLocks().contains(path))
        return Result::Acquired;

    const int fd = ::open(QFile::encodeName(path).constData(),
                          O_RDWR | O_CREAT | O_CLOEXEC | O_NOFOLLOW, 0600);
    if (fd < 0)
        return Result::Unavailable;
    if (::flock(fd, LOCK_EX | LOCK_NB) != 0) {
        const int error = errno;
        ::close(fd);
        return error == EWOULDBLOCK ? Result::AlreadyRunning : Result::Unavailable;
    }
    heldLocks().insert(path, fd);
    return Result::Acquired;
}
