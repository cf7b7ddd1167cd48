#include "engine/frame_driver.h"

#include <algorithm>
#include <cmath>
#include <utility>

#include "engine/app.h"

namespace engine {
namespace {

// A clock read a hair before a frame is due (a sleep that woke on the dot, rounding) still
// counts the frame, rather than sleeping again for nothing.
constexpr double kDueTolerance = 1e-6;

}  // namespace

FrameDriver::FrameDriver(App& app, FrameDriverOptions options)
    : app_(app), options_(std::move(options)) {}

std::int64_t FrameDriver::turnAtMost(std::int64_t limit) {
  if (app_.hasEnded()) return -1;
  const std::int64_t due = framesDue(limit);
  // The frames that fell due while the driver waited idle come before the input that woke
  // it, as they would have had it woken for each of them. A caller's rest is ended by input
  // only at the refresh after it, whose own frame comes after the input.
  const std::int64_t idleDue = restEndedByInput_ ? std::max<std::int64_t>(0, due - 1) : due;
  const std::int64_t beforeInput = std::min(idleDue, idleFrames_);
  idleFrames_ = 0;
  restEndedByInput_ = false;
  for (std::int64_t i = 0; i < beforeInput && !app_.hasEnded(); ++i) stepFrame();
  app_.pumpEvents();
  if (app_.hasEnded()) return -1;
  for (std::int64_t i = beforeInput; i < due && !app_.hasEnded(); ++i) stepFrame();
  // A picture is made after a frame, as ever: never of input that no frame has followed yet.
  if (due > beforeInput && app_.isAnimating() && drawsThisFrame()) app_.render(options_.redraw);
  return due;
}

std::int64_t FrameDriver::framesDue(std::int64_t limit) {
  if (options_.pacing == Pacing::Unpaced) return std::min<std::int64_t>(limit, 1);
  const double interval = app_.frameInterval();
  const double now = app_.platform().clockSeconds();
  // The first turn makes its frame at once.
  owed_ += lastClock_ < 0.0 ? interval : now - lastClock_;
  lastClock_ = now;
  // Frames known to be idle are owed in full; past them, a stall makes up only a few.
  owed_ = std::min(owed_, static_cast<double>(idleFrames_ + kMaxCatchUpFrames) * interval);
  const auto due = std::min(limit, static_cast<std::int64_t>((owed_ + kDueTolerance) / interval));
  owed_ = std::max(0.0, owed_ - static_cast<double>(due) * interval);
  return due;
}

void FrameDriver::stepFrame() {
  if (options_.beforeFrame) options_.beforeFrame();
  app_.stepFrame();
  if (options_.afterFrame) options_.afterFrame();
}

bool FrameDriver::drawsThisFrame() const {
  if (app_.platform().drawsEveryFrame()) return true;
  const int every = options_.drawEveryNthFrame;
  return every > 0 && app_.frameCount() % static_cast<std::uint64_t>(every) == 0;
}

void FrameDriver::run() {
  while (turn()) sleepUntilAFrameIsDue(INT64_MAX);
}

void FrameDriver::runFrames(std::int64_t count) {
  for (std::int64_t left = count; left > 0;) {
    const std::int64_t stepped = turnAtMost(left);
    if (stepped < 0) return;
    left -= stepped;
    if (left > 0) sleepUntilAFrameIsDue(left);
  }
}

std::int64_t FrameDriver::restingFrames(std::int64_t limit) const {
  const auto longest =
      std::max<std::int64_t>(1, std::llround(kLongestIdleWaitSeconds / app_.frameInterval()));
  return std::min({app_.firstFrameDue(), limit, longest});
}

std::int64_t FrameDriver::framesToWaitFor(std::int64_t limit) const {
  if (wokenByEvent_ || !app_.platform().waitsForEvents()) return 1;
  return restingFrames(limit);
}

double FrameDriver::restAhead() {
  if (options_.pacing != Pacing::RealTime || lastClock_ < 0.0 || app_.hasEnded()) return 0.0;
  const std::int64_t frames = restingFrames(INT64_MAX);
  if (frames <= 1) return 0.0;
  idleFrames_ = frames - 1;
  return static_cast<double>(frames) * app_.frameInterval() - owed_;
}

void FrameDriver::sleepUntilAFrameIsDue(std::int64_t limit) {
  if (options_.pacing != Pacing::RealTime || lastClock_ < 0.0) return;
  const std::int64_t frames = framesToWaitFor(limit);
  const double wait = static_cast<double>(frames) * app_.frameInterval() - owed_;
  wokenByEvent_ = false;
  if (frames == 1) {
    if (wait > 0.0) app_.platform().sleepUntil(lastClock_ + wait);
    return;
  }
  idleFrames_ = frames - 1;
  // An event that woke the wait may change what is shown without anything else falling due
  // (the window uncovered): the frame after it comes on time and is drawn.
  wokenByEvent_ = app_.platform().waitForEventsUntil(lastClock_ + wait);
}

}  // namespace engine
