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
  app_.pumpEvents();
  if (app_.hasEnded()) return -1;
  const std::int64_t due = framesDue(limit);
  for (std::int64_t i = 0; i < due && !app_.hasEnded(); ++i) stepFrame();
  if (due > 0 && app_.isAnimating() && drawsThisFrame()) app_.render(options_.redraw);
  return due;
}

std::int64_t FrameDriver::framesDue(std::int64_t limit) {
  if (options_.pacing == Pacing::Unpaced) return std::min<std::int64_t>(limit, 1);
  const double interval = app_.frameInterval();
  const double now = app_.platform().clockSeconds();
  // The first turn makes its frame at once.
  owed_ += lastClock_ < 0.0 ? interval : now - lastClock_;
  lastClock_ = now;
  owed_ = std::min(owed_, kMaxCatchUpFrames * interval);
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
  while (turn()) sleepUntilAFrameIsDue();
}

void FrameDriver::runFrames(std::int64_t count) {
  for (std::int64_t left = count; left > 0;) {
    const std::int64_t stepped = turnAtMost(left);
    if (stepped < 0) return;
    left -= stepped;
    if (left > 0) sleepUntilAFrameIsDue();
  }
}

void FrameDriver::sleepUntilAFrameIsDue() {
  if (options_.pacing != Pacing::RealTime || lastClock_ < 0.0) return;
  const double wait = app_.frameInterval() - owed_;
  if (wait > 0.0) app_.platform().sleepUntil(lastClock_ + wait);
}

}  // namespace engine
