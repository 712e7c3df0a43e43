#pragma once

#include <QByteArray>
#include <QByteArrayList>
#include <QString>
#include <QStringList>

// The one way the program writes a file: the bytes go to a temporary file beside the target,
// unbuffered and checked to the last byte, are flushed to the disk, and the temporary file
// then replaces the target in one rename, after which the folder is flushed too. A reader, a
// kill or a power cut at any moment finds either the old file or the new one, whole.
namespace AtomicFile {

// What a write does when the target's folder does not exist.
enum class MissingFolder {
    Fail,          // fails like any other step
    CreatePrivate, // creates it, and every missing folder above it, with mode 0700 (as the XDG
                   // base directory rules ask of per-user folders)
};

// Replaces the file at `path` (a symbolic link is followed, and stays) with `bytes`. A
// target that exists keeps its permissions; a new one gets 0666 less the umask. Throws
// Failure(failureMessage(path, reason)) when any step fails; the target is then untouched
// and no temporary file is left behind.
void write(const QString &path, const QByteArray &bytes,
           MissingFolder missing = MissingFolder::Fail);

// The same for callers that report a failure in their own words: returns the failure's text,
// or an empty text when the file was written.
QString tryWrite(const QString &path, const QByteArray &bytes,
                 MissingFolder missing = MissingFolder::Fail);
// The same with the bytes given as parts, written one after the other without joining them
// first: a large file's bytes are not copied once more into fresh memory.
QString tryWrite(const QString &path, const QByteArrayList &parts,
                 MissingFolder missing = MissingFolder::Fail);

// The text of every failure to write: "Unable to write to <absolute path>: <reason>".
QString failureMessage(const QString &path, const QString &reason);

// The prefix of the temporary files made for `path`, in the same folder: "<name>.karvel-tmp-".
QString temporaryPrefix(const QString &path);

// Removes the temporary files that a write of `path` killed before its rename left behind:
// beside the file `path` names (a link's target, as write() does), regular files of this user
// whose names are the prefix and the letters and digits write() adds, nothing else. Failures
// are ignored; the files are only clutter. Call it while no write of `path` can be running.
void removeStrayTemporaries(const QString &path);
// The same for several files, reading each folder once.
void removeStrayTemporaries(const QStringList &paths);

} // namespace AtomicFile
