#pragma once

#include "platform/SoundPlayer.h"

#include <memory>

class QSoundEffect;

// SoundPlayer on QSoundEffect (uncompressed WAV).
class QtSoundPlayer : public SoundPlayer {
public:
    QtSoundPlayer();
    ~QtSoundPlayer() override;

    void play(const QString &name) override;

    // The file a request for `name` plays: `name` itself when it is an existing file (absolute
    // or relative to the current folder), else the first file whose name equals `name`'s file
    // name without regard to letter case in the resource folders (beside the executable, then
    // the installed data folder), else the program's chime "Ding.wav" found the same way.
    static QString resolve(const QString &name);

    // The effect currently loaded or playing (null before the first request); for tests.
    const QSoundEffect *currentEffect() const { return m_effect.get(); }

private:
    std::unique_ptr<QSoundEffect> m_effect;
};
