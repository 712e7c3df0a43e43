/*
 * Gives the sound player interface its out-of-line virtual destructor.
 */
#include "platform/SoundPlayer.h"

SoundPlayer::~SoundPlayer() = default;
