#pragma once
// The sound effects through SDL_mixer: WAV files in one folder, named <sound name>.wav, loaded
// on first use and kept. The audio device opens with the first effect; where none can be
// opened the player stays silent.

#include <memory>
#include <string>

#include "engine/sound.h"

namespace engine {

enum class AudioDriver {
  System,  // the platform's own output
  Dummy,   // SDL's dummy driver: everything is mixed and nothing heard (headless runs)
};

std::unique_ptr<SoundPlayer> makeMixerSoundPlayer(std::string soundFolder, AudioDriver driver);

}  // namespace engine
