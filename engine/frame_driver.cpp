#include "engine/frame_driver.h"

#include <utility>

#include "engine/app.h"

namespace engine {
namespace {

// A display refresh a little early still counts: a 60 Hz display's callbacks jitter around
// the due time, and waiting for the next one would drop the frame.
constexpr double kEarlyFraction = 1.0 / 3.0;

}  // namespace

FrameDriver::FrameDriver(App& app, FrameDriverOptions options)
    : app_(app), options_(std::move(options)) {}

bool FrameDriver::turn() {
  app_.pumpEvents();
  if (app_.hasEnded()) return false;
  if (options_.beforeFrame) options_.beforeFrame();
  app_.stepFrame();
  if (app_.isAnimating() && drawsThisFrame()) app_.render();
  if (options_.afterFrame) options_.afterFrame();
  return true;
}

bool FrameDriver::drawsThisFrame() const {
  if (app_.backend().drawsEveryFrame()) return true;
  const int every = options_.drawEveryNthFrame;
  return every > 0 && app_.frameCount() % static_cast<std::uint64_t>(every) == 0;
}

void FrameDriver::run() {
  while (turn()) waitForNextFrame();
}

void FrameDriver::runFrames(std::int64_t count) {
  for (std::int64_t i = 0; i < count && turn(); ++i) waitForNextFrame();
}

void FrameDriver::waitForNextFrame() {
  if (options_.pacing != Pacing::RealTime) return;
  Backend& backend = app_.backend();
  const double interval = app_.frameInterval();
  const double now = backend.clockSeconds();
  if (nextFrameDue_ < 0.0 || now > nextFrameDue_ + interval) {
    // The first frame, or more than a frame late (a stall, a dragged window): start afresh.
    nextFrameDue_ = now + interval;
    return;
  }
  backend.sleepUntil(nextFrameDue_);
  nextFrameDue_ += interval;
}

bool FrameDriver::isFrameDue() {
  const double interval = app_.frameInterval();
  const double now = app_.backend().clockSeconds();
  if (nextFrameDue_ >= 0.0 && now + interval * kEarlyFraction < nextFrameDue_) return false;
  const bool stalled = nextFrameDue_ < 0.0 || now > nextFrameDue_ + interval;
  nextFrameDue_ = (stalled ? now : nextFrameDue_) + interval;
  return true;
}

}  // namespace engine
