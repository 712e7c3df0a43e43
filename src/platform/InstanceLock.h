#pragma once

#include <QString>

// Keeps a second copy of the program from running in the same user session.
class InstanceLock {
public:
    enum class Result { Acquired, AlreadyRunning, Refused, Unavailable };

    // Takes the session-wide lock called `name`. Acquired: this process now holds it until it
    // ends (the system releases it at death, whatever the cause). AlreadyRunning: another
    // process holds it. Refused: the lock file or its folder is not this user's own (another
    // user's, a link, or a folder others may write to), so it cannot be trusted; *reason then
    // says so in a sentence for the user. Unavailable: the lock could not be set up; the caller
    // runs unprotected. Calling again in a process that holds the lock returns Acquired.
    static Result acquire(const QString &name, QString *reason = nullptr);

    // The lock file used for `name`: in $XDG_RUNTIME_DIR, else in the per-user folder
    // "karvel-<uid>" (mode 0700) of the temporary folder.
    static QString lockFilePath(const QString &name);
};
