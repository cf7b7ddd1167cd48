#pragma once
// Sound effects as the core sees them: a name to start, a switch, and, where a script or a
// test asks for it, the record of what started. The player that makes them heard is a platform's
// (SDL_mixer on the desktop and in the browser); the core never waits for it and does not know
// whether anything was heard.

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
  // Called on the game's thread with every frame: a player may let its device rest once
  // nothing has played for a while, so that a game at rest wakes no mixing thread.
  virtual void restIfQuiet() {}
};

// Plays nothing: the default where a platform has no sound, and in tests.
SoundPlayer& silentSoundPlayer();

class SoundRecorder;

class Sounds {
 public:
  using ProblemReport = std::function<void(const std::string& line)>;
  Sounds(SoundPlayer& player, ProblemReport reportProblem)
      : player_(&player), reportProblem_(std::move(reportProblem)) {}

  // Starts the effect, unless sound is off, and tells the attached recorder.
  void play(std::string_view soundName);
  void restIfQuiet() { player_->restIfQuiet(); }
  void setOn(bool on) { on_ = on; }
  bool isOn() const { return on_; }

 private:
  friend class SoundRecorder;
  SoundPlayer* player_;
  ProblemReport reportProblem_;
  bool on_ = true;
  SoundRecorder* recorder_ = nullptr;
};

// Keeps the names of the effects that start while it lives, for a script's dumps and for
// tests. A played session attaches none, so it keeps no list that grows with every key.
// One at a time; it must not outlive the Sounds it records.
class SoundRecorder {
 public:
  explicit SoundRecorder(Sounds& sounds);
  ~SoundRecorder();
  SoundRecorder(const SoundRecorder&) = delete;
  SoundRecorder& operator=(const SoundRecorder&) = delete;

  // The effects started since the previous call, in order.
  std::vector<std::string> takeStarted() { return std::exchange(started_, {}); }

 private:
  friend class Sounds;
  Sounds& sounds_;
  std::vector<std::string> started_;
};

}  // namespace engine
