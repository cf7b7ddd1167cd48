#pragma once
// Sound effects as the core sees them: a name to start, a switch, and the record of what
// started. The player that makes them heard is a platform's (SDL_mixer on the desktop and in
// the browser); the core never waits for it and does not know whether anything was heard.

#include <functional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace engine {

class SoundPlayer {
 public:
  virtual ~SoundPlayer() = default;
  // Starts the effect of that name once, over whatever plays already. False when the effect
  // cannot be had (its file is missing or broken), with the reason in *problem. A platform
  // without a working audio device plays nothing and reports nothing: that is no fault of
  // the game's.
  virtual bool play(std::string_view soundName, std::string* problem) = 0;
};

// Plays nothing: the default where a platform has no sound, and in tests.
SoundPlayer& silentSoundPlayer();

class Sounds {
 public:
  using ProblemReport = std::function<void(const std::string& line)>;
  Sounds(SoundPlayer& player, ProblemReport reportProblem)
      : player_(&player), reportProblem_(std::move(reportProblem)) {}

  // Starts the effect and records it, unless sound is off.
  void play(std::string_view soundName);
  void setOn(bool on) { on_ = on; }
  bool isOn() const { return on_; }
  // The effects started since the previous call, in order.
  std::vector<std::string> takeStarted();

 private:
  SoundPlayer* player_;
  ProblemReport reportProblem_;
  bool on_ = true;
  std::vector<std::string> started_;
};

}  // namespace engine
