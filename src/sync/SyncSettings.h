#pragma once

#include <QString>

// The sync's settings in karvel.ini, section [Sync]: Server, User, Interval (minutes). Sync is
// on exactly when Server is not empty. The password is never here.
struct SyncSettings {
    static constexpr int DefaultInterval = 5;
    static constexpr int MinInterval = 1;
    static constexpr int MaxInterval = 1440;

    QString server;
    QString user;
    int interval = DefaultInterval;

    bool enabled() const { return !server.trimmed().isEmpty(); }

    // Why `server` cannot be kept as the server's address; empty when it can. An address with
    // a user name or password in it is never stored: the password would sit in the settings
    // file as plain text.
    static QString addressProblem(const QString &server);

    // The settings in the file; absent or unreadable values take their defaults.
    static SyncSettings read(const QString &iniPath);
    // Writes the keys whose values differ from the file's, keeping every other byte of it; a
    // file that already holds these values is not touched. A server address with an
    // addressProblem() is not written: the file keeps the one it has. Throws Failure when it
    // cannot.
    void write(const QString &iniPath) const;

    friend bool operator==(const SyncSettings &, const SyncSettings &) = default;
};
