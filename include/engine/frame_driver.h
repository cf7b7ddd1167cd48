#pragma once
// The one frame loop of every way the game runs: a window, a browser page, the phone, a
// script, the monkey, the recorder and the benchmarks. A turn takes the backend's input,
// steps fixed frames of game time and draws the last one. What differs between them is only
// where input comes from (the backend's queue, or a script dispatching its own) and the
// pacing:
//   Pacing::Unpaced   a turn is one frame, and turns follow each other as fast as they run
//                     (headless runs, tests, benchmarks: exact frame counts)
//   Pacing::RealTime  the game keeps the wall clock: a turn steps as many frames as the
//                     backend's clock says are due, then draws once, and the driver sleeps
//                     until the next frame is due. After a stall (a debugger, a suspended
//                     laptop) at most kMaxCatchUpFrames are made up: past that the game slows
//                     down rather than jumping ahead.
// A browser, which calls back on each display refresh itself, calls turn() there: a refresh
// with no frame due does nothing.
//
// At rest, in real time, the driver does not wake for every frame. When the app says the
// coming frames would only count game time (App::firstFrameDue: no per-frame update with
// work, no action, dynamic body, fade or touch under way, no input since the last frame, and
// the next timer some frames off), and the backend can wait for events, it waits for an event or
// until the first frame that does something is due, kLongestIdleWaitSeconds at most. Game time
// still keeps the wall clock over such a stretch: when the driver wakes, the frames that fell due
// meanwhile are stepped, all of them and before the input that woke it, so each frame is the
// frame it would have been had the driver woken for it, and a timer fires in its own frame at
// its own time. Only their pictures, unchanged, are not made. A stall is counted from the time
// the wait was to end: the frames waited for are made up in full, and past them at most
// kMaxCatchUpFrames. An event that woke the driver (a touch, the window uncovered) gets the
// next frame on time, drawn, as does input a script dispatches itself. turn(), as a browser
// calls it, never waits and is as before; a browser page that stops asking for display
// refreshes while at rest asks restAhead() how long it may, and its next turn steps the frames
// that fell due meanwhile in the same way.

#include <cstdint>
#include <functional>

#include "engine/app.h"

namespace engine {

enum class Pacing { Unpaced, RealTime };

struct FrameDriverOptions {
  Pacing pacing = Pacing::Unpaced;
  // Besides the backends that draw every frame, every Nth frame is drawn (0: never), so that
  // drawing runs under a headless run's checks too.
  int drawEveryNthFrame = 0;
  // Only what changed (nothing when nothing did), or every picture whole: what a benchmark of
  // drawing measures.
  App::Redraw redraw = App::Redraw::WhatChanged;
  // Around each stepped frame: what a watchdog or a recorder hooks in.
  std::function<void()> beforeFrame = nullptr;
  std::function<void()> afterFrame = nullptr;
};

class FrameDriver {
 public:
  static constexpr int kMaxCatchUpFrames = 4;
  // The longest an idle driver waits without looking again: what bounds the frames it steps
  // at once when it wakes.
  static constexpr double kLongestIdleWaitSeconds = 1.0;

  explicit FrameDriver(App& app, FrameDriverOptions options = {});

  // Input, the frames due (one when unpaced), and a picture of the last. Returns false once
  // the app has ended.
  bool turn() { return turnAtMost(INT64_MAX) >= 0; }
  // Turns until the app ends, sleeping between them until a frame is due.
  void run();
  // Exactly `count` frames (fewer when the app ends first), paced as the driver paces.
  void runFrames(std::int64_t count);
  // For a loop run from outside that can wait for input itself (a browser page): after a turn,
  // the seconds from that turn's clock until the first frame that does something is due, when
  // the frames before it would only count game time (kLongestIdleWaitSeconds at most); 0 when
  // the next frame may do something, or when not in real time. The caller may skip its turns
  // for that long, or until input comes; its next turn steps the frames that fell due
  // meanwhile before it takes the input, as the driver's own wait does.
  double restAhead();
  // The rest ended early because input came: the frame due at the caller's next turn comes
  // after that input, as it would have had the caller turned on every refresh.
  void endRestForInput() { restEndedByInput_ = true; }

 private:
  // Steps up to `limit` frames; returns how many, or -1 once the app has ended.
  std::int64_t turnAtMost(std::int64_t limit);
  std::int64_t framesDue(std::int64_t limit);
  void stepFrame();
  // Until the next frame is due, or while the app is idle until input or the first frame
  // that does something (at most `limit` frames ahead).
  void sleepUntilAFrameIsDue(std::int64_t limit);
  std::int64_t framesToWaitFor(std::int64_t limit) const;
  // The frames from now to the first that does something, at most `limit` and
  // kLongestIdleWaitSeconds' worth.
  std::int64_t restingFrames(std::int64_t limit) const;
  bool drawsThisFrame() const;

  App& app_;
  FrameDriverOptions options_;
  double lastClock_ = -1.0;        // the backend's clock at the last turn; < 0 before the first
  double owed_ = 0.0;              // wall time not yet turned into frames, in seconds
  std::int64_t idleFrames_ = 0;    // frames of the last wait known to change nothing but time
  bool wokenByEvent_ = false;      // the last wait for events ended with one
  bool restEndedByInput_ = false;  // the caller's rest (restAhead) ended with input
};

}  // namespace engine
