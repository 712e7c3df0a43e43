#pragma once

#include "platform/DocumentOpener.h"
#include "platform/SoundPlayer.h"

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
    void open(const QString &target) override;
    QStringList opened;
};
