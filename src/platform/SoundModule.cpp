// The module karvel_sound: the program loads it with its first sound (LoadedSoundPlayer).
#include "platform/QtSoundPlayer.h"

extern "C" Q_DECL_EXPORT SoundPlayer *karvel_sound_player()
{
    return new QtSoundPlayer;
}
