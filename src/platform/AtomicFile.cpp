#include "platform/AtomicFile.h"

#include "messages/Failure.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QHash>
#include <QRandomGenerator>

#include <algorithm>
#include <array>
#include <cerrno>
#include <climits>
#include <cstring>
#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <sys/uio.h>
#include <unistd.h>

namespace {

QString systemReason(int error)
{
    return QString::fromLocal8Bit(std::strerror(error));
}

// Closes the descriptor and removes the temporary file unless released.
class Temporary {
public:
    ~Temporary()
    {
        if (fd >= 0)
            ::close(fd);
        if (!name.isEmpty())
            ::unlink(name.constData());
    }
    int fd = -1;
    QByteArray name;
};

// Writes the parts in order, checked to the last byte, a batch of them per system call;
// returns 0, or the error of the write that failed.
int writeParts(int fd, const QByteArrayList &parts)
{
    qsizetype part = 0;   // the first part not yet written whole
    qsizetype offset = 0; // and how much of it is written
    while (part < parts.size()) {
        std::array<iovec, IOV_MAX> batch;
        size_t count = 0;
        for (qsizetype at = part; at < parts.size() && count < batch.size(); ++at) {
            const qsizetype from = at == part ? offset : 0;
            if (parts[at].size() > from)
                batch[count++] = {const_cast<char *>(parts[at].constData() + from),
                                  size_t(parts[at].size() - from)};
        }
        if (count == 0)
            return 0;
        const ssize_t written = ::writev(fd, batch.data(), int(count));
        if (written < 0) {
            if (errno == EINTR)
                continue;
            return errno;
        }
        if (written == 0)
            return ENOSPC;
        // Past the parts written whole, then into the one cut short.
        qsizetype left = written;
        while (left > 0) {
            const qsizetype rest = parts[part].size() - offset;
            if (left < rest) {
                offset += left;
                break;
            }
            left -= rest;
            ++part;
            offset = 0;
        }
    }
    return 0;
}

// mkdir -p with mode 0700 for every folder it makes; 0 or the errno of the failing step.
int makePrivateFolders(const QByteArray &folder)
{
    struct stat st = {};
    if (::stat(folder.constData(), &st) == 0)
        return S_ISDIR(st.st_mode) ? 0 : ENOTDIR;
    for (qsizetype slash = folder.indexOf('/', 1);; slash = folder.indexOf('/', slash + 1)) {
        const QByteArray part = slash < 0 ? folder : folder.left(slash);
        if (::mkdir(part.constData(), 0700) != 0 && errno != EEXIST)
            return errno;
        if (slash < 0)
            return 0;
    }
}

} // namespace

QString AtomicFile::failureMessage(const QString &path, const QString &reason)
{
    return QCoreApplication::translate("AtomicFile", "Unable to write to %1: %2")
        .arg(QFileInfo(path).absoluteFilePath(), reason);
}

QString AtomicFile::temporaryPrefix(const QString &path)
{
    return QFileInfo(path).fileName() + QStringLiteral(".karvel-tmp-");
}

namespace {

// The file a write of `path` replaces: a link's target, so the link stays where the user put it.
QString targetOf(const QString &path)
{
    const QFileInfo info(path);
    return info.isSymLink() && info.exists() ? info.canonicalFilePath() : info.absoluteFilePath();
}

// The random part write() puts after the prefix: base-36 digits of a 64-bit number.
bool isRandomSuffix(QByteArrayView suffix)
{
    if (suffix.isEmpty() || suffix.size() > 13)
        return false;
    return std::all_of(suffix.begin(), suffix.end(),
                       [](char c) { return (c >= '0' && c <= '9') || (c >= 'a' && c <= 'z'); });
}

} // namespace

void AtomicFile::removeStrayTemporaries(const QString &path)
{
    removeStrayTemporaries(QStringList{path});
}

void AtomicFile::removeStrayTemporaries(const QStringList &paths)
{
    // One listing per folder, however many of the files share it.
    // Names are compared as the file system holds them: bytes, not decoded text.
    QHash<QString, QList<QByteArray>> prefixes; // folder -> the prefixes of its files
    for (const QString &path : paths) {
        const QFileInfo target(targetOf(path));
        prefixes[target.absolutePath()].append(
            QFile::encodeName(temporaryPrefix(target.filePath())));
    }
    const uid_t me = ::getuid();
    for (auto it = prefixes.cbegin(); it != prefixes.cend(); ++it) {
        const QByteArray folder = QFile::encodeName(it.key());
        DIR *dir = ::opendir(folder.constData());
        if (!dir)
            continue;
        while (const dirent *entry = ::readdir(dir)) {
            const QByteArrayView name(entry->d_name);
            const bool stray = std::any_of(it->cbegin(), it->cend(), [name](const QByteArray &p) {
                return name.startsWith(p) && isRandomSuffix(name.sliced(p.size()));
            });
            if (!stray)
                continue;
            const QByteArray file = folder + '/' + entry->d_name;
            struct stat st = {};
            if (::lstat(file.constData(), &st) == 0 && S_ISREG(st.st_mode) && st.st_uid == me)
                ::unlink(file.constData());
        }
        ::closedir(dir);
    }
}

QString AtomicFile::tryWrite(const QString &path, const QByteArrayList &parts,
                             MissingFolder missing)
{
    const auto fail = [&path](int error) { return failureMessage(path, systemReason(error)); };
    const QString target = targetOf(path);
    const QFileInfo targetInfo(target);
    const QByteArray folder = QFile::encodeName(targetInfo.absolutePath());
    const QByteArray targetName = QFile::encodeName(target);

    struct stat existing = {};
    const bool exists = ::stat(targetName.constData(), &existing) == 0;
    if (exists && S_ISDIR(existing.st_mode))
        return fail(EISDIR);
    if (!exists && missing == MissingFolder::CreatePrivate) {
        if (const int error = makePrivateFolders(folder))
            return fail(error);
    }

    Temporary temp;
    const QByteArray prefix = folder + '/' + QFile::encodeName(temporaryPrefix(target));
    for (int attempt = 0; temp.fd < 0; ++attempt) {
        const QByteArray name =
            prefix + QByteArray::number(QRandomGenerator::system()->generate64(), 36);
        temp.fd = ::open(name.constData(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
        if (temp.fd >= 0)
            temp.name = name;
        else if (errno != EEXIST || attempt > 100)
            return fail(errno);
    }
    if (exists && ::fchmod(temp.fd, existing.st_mode & 07777) != 0)
        return fail(errno);

    if (const int error = writeParts(temp.fd, parts))
        return fail(error);
    if (::fdatasync(temp.fd) != 0)
        return fail(errno);
    const int fd = temp.fd;
    temp.fd = -1;
    if (::close(fd) != 0)
        return fail(errno);
    if (::rename(temp.name.constData(), targetName.constData()) != 0)
        return fail(errno);
    temp.name.clear();

    // The rename is only lasting once the folder's entry is on the disk as well.
    const int dirFd = ::open(folder.constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (dirFd >= 0) {
        ::fsync(dirFd);
        ::close(dirFd);
    }
    return {};
}

QString AtomicFile::tryWrite(const QString &path, const QByteArray &bytes, MissingFolder missing)
{
    return tryWrite(path, QByteArrayList{bytes}, missing);
}

void AtomicFile::write(const QString &path, const QByteArray &bytes, MissingFolder missing)
{
    const QString failure = tryWrite(path, bytes, missing);
    if (!failure.isEmpty())
        throw Failure(failure);
}
