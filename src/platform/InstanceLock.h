#pragma once

#include <QString>

// Keeps a second copy of the program from running in the same user session.
class InstanceLock {
public:
    enum class Result { Acquired, AlreadyRunning, Unavailable };

    // Takes the session-wide lock called `name`. Acquired: this process now holds it until it
    // ends (the system releases it at death, whatever the cause). AlreadyRunning: another
    // process holds it. Unavailable: the lock could not be set up; the caller runs unprotected.
    // Calling again in a process that holds the lock returns Acquired.
    static Result acquire(const QString &name);

    // The lock file used for `name`: in $XDG_RUNTIME_DIR, else a per-user name in /tmp.
    static QString lockFilePath(const QString &name);
};
