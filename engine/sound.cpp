#include "engine/sound.h"

#include <utility>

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
  started_.emplace_back(soundName);
  std::string problem;
  if (!player_->play(soundName, &problem) && reportProblem_) reportProblem_(problem);
}

std::vector<std::string> Sounds::takeStarted() { return std::exchange(started_, {}); }

}  // namespace engine
