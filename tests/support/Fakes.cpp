/*
 * Test doubles for sound, opening, and a secret store kept in a map. Sound and opener record each
 * argument. The secrets fake answers according to its available flag, and its callbacks run from
 * the event loop through a zero-delay timer, never inside the call.
 */
#include "support/Fakes.h"

#include <QCoreApplication>
#include <QTimer>

void FakeSound::play(const QString &name)
{
    played.append(name);
}

bool FakeOpener::open(const QString &target)
{
    opened.append(target);
    return starts;
}

void FakeSecrets::read(const QString &key, std::function<void(Status, const QString &)> done)
{
    ++reads;
    // Unavailable takes precedence over whether the key is present.
    const Status status = !available              ? Status::Unavailable
                          : secrets.contains(key) ? Status::Ok
                                                  : Status::NotFound;
    // Status and value are captured now, so a change to secrets before the timer fires does not
    // alter this answer.
    const QString secret = secrets.value(key);
    QTimer::singleShot(0, QCoreApplication::instance(),
                       [done = std::move(done), status, secret] { done(status, secret); });
}

void FakeSecrets::write(const QString &key, const QString &secret, std::function<void(Status)> done)
{
    // When the store is unavailable, nothing is stored.
    if (available)
        secrets.insert(key, secret);
    const Status status = available ? Status::Ok : Status::Unavailable;
    QTimer::singleShot(0, QCoreApplication::instance(),
                       [done = std::move(done), status] { done(status); });
}
