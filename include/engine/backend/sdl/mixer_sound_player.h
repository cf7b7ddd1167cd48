#pragma once
// The sound effects through SDL_mixer: WAV files in one folder, named <sound name>.wav, loaded
// on first use and kept. The audio device opens with the first effect and closes again, at a
// frame after nothing has played for a quiet time, so that a game at rest wakes no mixing
// thread; the next effect opens it again. Where none can be opened the player stays silent. In
// the browser the device stays open, since the page's audio may only start from a touch; the
// page's audio sleeps instead, and the next effect or touch wakes it.

#include <chrono>
#include <memory>
#include <string>

#include "engine/sound.h"

namespace engine {

enum class AudioDriver {
  System,  // the platform's own output
  Dummy,   // SDL's dummy driver: everything is mixed and nothing heard (headless runs)
};

// Longer than the longest effect (the door's second) and than the pauses between the letters
// of a splash, so that a sequence is heard on one opening.
inline constexpr std::chrono::milliseconds kAudioQuietTime{3000};

class MixerSoundPlayer : public SoundPlayer {
 public:
  // Whether the audio device is open at this moment: from an effect until it rests.
  virtual bool deviceIsOpen() const = 0;
};

std::unique_ptr<MixerSoundPlayer> makeMixerSoundPlayer(
    std::string soundFolder, AudioDriver driver,
    std::chrono::milliseconds quietTime = kAudioQuietTime);

}  // namespace engine
