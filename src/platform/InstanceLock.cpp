#include "platform/InstanceLock.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QHash>

#include <cerrno>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <utility>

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

QString runtimeDir()
{
    const QString dir = qEnvironmentVariable("XDG_RUNTIME_DIR");
    return !dir.isEmpty() && QDir::isAbsolutePath(dir) ? QDir::cleanPath(dir) : QString();
}

QString refusal(const QString &what)
{
    return QCoreApplication::translate("InstanceLock",
                                       "Karvel cannot start: %1. Remove it, or start Karvel with "
                                       "XDG_RUNTIME_DIR set to a folder of your own.")
        .arg(what);
}

// Why the folder cannot hold the lock, or an empty text when it can: it must be a folder of
// this user's, and, when `privateMode`, open to no one else.
QString untrustedFolder(const QString &folder, const struct stat &st, bool privateMode)
{
    if (st.st_uid != ::getuid())
        return refusal(
            QCoreApplication::translate("InstanceLock", "the folder %1 belongs to another user")
                .arg(folder));
    if (privateMode && (st.st_mode & 077) != 0)
        return refusal(
            QCoreApplication::translate("InstanceLock", "the folder %1 is open to other users")
                .arg(folder));
    return {};
}

// The same for the lock file: a plain file of this user's.
QString untrustedFile(const QString &path, const struct stat &st)
{
    if (!S_ISREG(st.st_mode))
        return refusal(
            QCoreApplication::translate("InstanceLock", "%1 is not a plain file").arg(path));
    if (st.st_uid != ::getuid())
        return refusal(
            QCoreApplication::translate("InstanceLock", "the lock file %1 belongs to another user")
                .arg(path));
    return {};
}

// Closes the descriptor when it goes out of scope, unless released.
struct Descriptor {
    int fd = -1;
    ~Descriptor()
    {
        if (fd >= 0)
            ::close(fd);
    }
    int release() { return std::exchange(fd, -1); }
};
} // namespace

QString InstanceLock::lockFilePath(const QString &name)
{
    const QString dir = runtimeDir();
    if (!dir.isEmpty())
        return QDir(dir).filePath(safeFileName(name) + QStringLiteral(".lock"));
    // The temporary folder is shared by every user: the lock lives in a folder of our own.
    return QDir(QDir::tempPath())
        .filePath(QStringLiteral("karvel-%1/%2.lock")
                      .arg(QString::number(::getuid()), safeFileName(name)));
}

InstanceLock::Result InstanceLock::acquire(const QString &name, QString *reason)
{
    const QString path = lockFilePath(name);
    if (heldLocks().contains(path))
        return Result::Acquired;
    const auto refuse = [reason](const QString &why) {
        if (reason)
            *reason = why;
        return Result::Refused;
    };

    // The folder and the file are checked through descriptors, so what is checked is what
    // is used, and neither may be a link.
    const bool fallback = runtimeDir().isEmpty();
    const QFileInfo info(path);
    const QString folder = info.absolutePath();
    const QByteArray folderName = QFile::encodeName(folder);
    if (fallback)
        ::mkdir(folderName.constData(), 0700); // may well exist already
    Descriptor dir{::open(folderName.constData(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC)};
    if (dir.fd < 0) {
        if (errno == ELOOP || errno == ENOTDIR)
            return refuse(refusal(
                QCoreApplication::translate("InstanceLock", "%1 is not a folder").arg(folder)));
        return Result::Unavailable;
    }
    struct stat st = {};
    if (::fstat(dir.fd, &st) != 0)
        return Result::Unavailable;
    if (const QString why = untrustedFolder(folder, st, fallback); !why.isEmpty())
        return refuse(why);

    const QByteArray fileName = QFile::encodeName(info.fileName());
    Descriptor lock{
        ::openat(dir.fd, fileName.constData(), O_RDWR | O_CREAT | O_CLOEXEC | O_NOFOLLOW, 0600)};
    if (lock.fd < 0) {
        // Not ours to open: another user's file, or a link put in its place.
        if (::fstatat(dir.fd, fileName.constData(), &st, AT_SYMLINK_NOFOLLOW) == 0)
            if (const QString why = untrustedFile(path, st); !why.isEmpty())
                return refuse(why);
        return Result::Unavailable;
    }
    if (::fstat(lock.fd, &st) != 0)
        return Result::Unavailable;
    if (const QString why = untrustedFile(path, st); !why.isEmpty())
        return refuse(why);
    if (::flock(lock.fd, LOCK_EX | LOCK_NB) != 0)
        return errno == EWOULDBLOCK ? Result::AlreadyRunning : Result::Unavailable;
    const int fd = lock.release();
    heldLocks().insert(path, fd);
    return Result::Acquired;
}
