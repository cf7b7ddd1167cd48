#pragma once
// The one frame loop of every way the game runs: a window, a browser page, the phone, a
// script, the monkey, the recorder and the benchmarks. One turn takes the backend's input,
// steps one fixed frame of game time and draws it when drawing is due. What differs between
// them is only where input comes from (the backend's queue, or a script dispatching its own)
// and the pacing:
//   Pacing::Unpaced   turns follow each other as fast as they run (headless, tests, benches)
//   Pacing::RealTime  a turn is due once per frame interval of the backend's clock; after a
//                     stall of more than one interval the schedule starts afresh rather than
//                     rushing through the missed frames
// A browser, which calls back on each display refresh itself, asks isFrameDue() and turns.

#include <cstdint>
#include <functional>

namespace engine {

class App;

enum class Pacing { Unpaced, RealTime };

struct FrameDriverOptions {
  Pacing pacing = Pacing::Unpaced;
  // Besides the backends that draw every frame, every Nth frame is drawn (0: never), so that
  // drawing runs under a headless run's checks too.
  int drawEveryNthFrame = 0;
  // Around each stepped frame: what a watchdog or a recorder hooks in.
  std::function<void()> beforeFrame = nullptr;
  std::function<void()> afterFrame = nullptr;
};

class FrameDriver {
 public:
  explicit FrameDriver(App& app, FrameDriverOptions options = {});

  // Input, one frame, and its picture when due. Returns false once the app has ended.
  bool turn();
  // Paced turns until the app ends.
  void run();
  // `count` paced turns, fewer when the app ends first.
  void runFrames(std::int64_t count);
  // Whether a turn is due now on the real-time schedule; a host that paces itself (a browser's
  // refresh callback) turns only then.
  bool isFrameDue();

 private:
  void waitForNextFrame();
  bool drawsThisFrame() const;

  App& app_;
  FrameDriverOptions options_;
  double nextFrameDue_ = -1.0;  // on the backend's clock; < 0 before the first frame
};

}  // namespace engine
