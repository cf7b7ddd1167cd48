#include "engine/sound.h"

#include <cassert>

namespace engine {
namespace {

class SilentSoundPlayer : public SoundPlayer {
 public:
  bool play(std::string_view, std::string*) override { return true; }
};

}  // namespace

SoundPlayer& silentSoundPlayer() {
  static SilentSoundPlayer silent;
  return silent;
}

void Sounds::play(std::string_view soundName) {
  if (!on_) return;
  if (recorder_ != nullptr) recorder_->started_.emplace_back(soundName);
  std::string problem;
  if (!player_->play(soundName, &problem) && reportProblem_) reportProblem_(problem);
}

SoundRecorder::SoundRecorder(Sounds& sounds) : sounds_(sounds) {
  assert(sounds.recorder_ == nullptr && "SoundRecorder: the sounds have a recorder already.");
  sounds_.recorder_ = this;
}

SoundRecorder::~SoundRecorder() { sounds_.recorder_ = nullptr; }

}  // namespace engine
