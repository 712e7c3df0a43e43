#include "platform/LoadedSoundPlayer.h"

#include "platform/AppPaths.h"

#include <QLibrary>

namespace {
const QLatin1String ModuleName("karvel_sound.so");
} // namespace

LoadedSoundPlayer::LoadedSoundPlayer(QStringList modulePaths) : m_paths(std::move(modulePaths)) {}

// The module stays loaded for the rest of the process: the player it made lives until here.
LoadedSoundPlayer::~LoadedSoundPlayer() = default;

QStringList LoadedSoundPlayer::defaultModulePaths()
{
    return AppPaths::modulePaths(ModuleName);
}

void LoadedSoundPlayer::play(const QString &name)
{
    if (!m_tried) {
        m_tried = true;
        for (const QString &path : std::as_const(m_paths)) {
            QLibrary module(path);
            using Make = SoundPlayer *(*)();
            if (const auto make = reinterpret_cast<Make>(module.resolve("karvel_sound_player"))) {
                m_player.reset(make());
                break;
            }
        }
    }
    if (m_player)
        m_player->play(name);
}
