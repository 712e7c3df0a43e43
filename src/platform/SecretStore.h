#pragma once

#include <QString>

#include <functional>

// The desktop's store of secrets (passwords), asynchronous: every answer comes later, on the
// calling thread, through the callback.
class SecretStore {
public:
    enum class Status {
        Ok,
        NotFound,    // the store works but holds nothing under that key
        Unavailable, // no store, or it refused: keep the secret in memory only
    };

    virtual ~SecretStore() = default;

    virtual void read(const QString &key,
                      std::function<void(Status status, const QString &secret)> done) = 0;
    virtual void write(const QString &key, const QString &secret,
                       std::function<void(Status status)> done) = 0;
};
