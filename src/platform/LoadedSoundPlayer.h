#pragma once

#include "platform/SoundPlayer.h"

#include <QStringList>

#include <memory>

// The program's sound player. Qt Multimedia and the libraries under it (some twenty-five) are
// loaded with the first sound, from the module karvel_sound that holds a QtSoundPlayer, so
// that starting the program loads none of them. Without the module every sound fails
// silently, as a sound that cannot be played always does.
class LoadedSoundPlayer : public SoundPlayer {
public:
    // Looks for the module at each path in turn.
    explicit LoadedSoundPlayer(QStringList modulePaths = defaultModulePaths());
    ~LoadedSoundPlayer() override;

    void play(const QString &name) override;
    // Whether the module is loaded (after the first sound, when it was found).
    bool loaded() const { return m_player != nullptr; }

    // Beside the executable (the build tree), then in the installed
    // <prefix>/lib/<multiarch>/karvel.
    static QStringList defaultModulePaths();

private:
    QStringList m_paths;
    bool m_tried = false;
    std::unique_ptr<SoundPlayer> m_player;
};
