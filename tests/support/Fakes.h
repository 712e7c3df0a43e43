#pragma once

#include "platform/DocumentOpener.h"
#include "platform/SecretStore.h"
#include "platform/SoundPlayer.h"

#include <QMap>
#include <QStringList>

// A sound player that only records what it was asked to play.
class FakeSound : public SoundPlayer {
public:
    void play(const QString &name) override;
    QStringList played;
};

// A document opener that only records what it was asked to open.
class FakeOpener : public DocumentOpener {
public:
    bool open(const QString &target) override;
    QStringList opened;
    // False plays a desktop where no program could be started to open anything.
    bool starts = true;
};

// A secret store in memory that answers later, as the desktop's does; with `available`
// false it answers as a desktop without one.
class FakeSecrets : public SecretStore {
public:
    void read(const QString &key,
              std::function<void(Status status, const QString &secret)> done) override;
    void write(const QString &key, const QString &secret,
               std::function<void(Status status)> done) override;
    bool available = true;
    QMap<QString, QString> secrets;
    int reads = 0;
};
