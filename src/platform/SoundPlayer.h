#pragma once

#include <QString>

// Plays a named sound in the background. A request returns at once, cuts off a sound still
// playing, and fails without a word.
class SoundPlayer {
public:
    virtual ~SoundPlayer();
    virtual void play(const QString &name) = 0;
};
