#include "engine/scheduler.h"

#include <algorithm>
#include <cassert>
#include <cmath>

#include "engine/node.h"

namespace engine {
namespace {

// See actions.cpp: summed 1/60 s steps may land a hair short of a whole delay.
constexpr double kTimeEpsilon = 1e-9;

}  // namespace

TimerId Scheduler::add(Entry entry) {
  assert(entry.target && "Scheduler: a timer needs a target node.");
  entry.target->markRegistered();
  entry.id = nextId_++;
  const TimerId id = entry.id;
  // A callback that schedules more work must not reallocate the vector being walked.
  (ticking_ ? pending_ : entries_).push_back(std::move(entry));
  return id;
}

TimerId Scheduler::scheduleOnce(Node* target, double delaySeconds, std::function<void()> callback) {
  Entry entry;
  entry.target = target;
  entry.delay = delaySeconds;
  entry.once = std::move(callback);
  return add(std::move(entry));
}

TimerId Scheduler::scheduleUpdate(Node* target, std::function<void(float dt)> update,
                                  std::function<bool()> hasWork) {
  Entry entry;
  entry.target = target;
  entry.repeats = true;
  entry.update = std::move(update);
  entry.hasWork = std::move(hasWork);
  return add(std::move(entry));
}

void Scheduler::unschedule(TimerId id) {
  for (auto* list : {&entries_, &pending_}) {
    for (auto& entry : *list) {
      if (entry.id == id) entry.alive = false;
    }
  }
}

void Scheduler::unscheduleAllFor(const Node* target) {
  for (auto* list : {&entries_, &pending_}) {
    for (auto& entry : *list) {
      if (entry.target == target) entry.alive = false;
    }
  }
  if (!ticking_) purgeRetired();
}

void Scheduler::tick(double dt) {
  ticking_ = true;
  for (std::size_t i = 0; i < entries_.size(); ++i) {
    Entry& entry = entries_[i];
    if (!entry.alive || !entry.target->isRunning()) continue;
    if (entry.repeats) {
      entry.update(static_cast<float>(dt));
      continue;
    }
    entry.elapsed += dt;
    if (entry.elapsed + kTimeEpsilon >= entry.delay) {
      entry.alive = false;  // before the call, which may schedule or unschedule
      entry.once();
    }
  }
  ticking_ = false;
  purgeRetired();
  for (auto& entry : pending_) entries_.push_back(std::move(entry));
  pending_.clear();
}

std::int64_t Scheduler::firstFrameDue(double dt) const {
  if (!pending_.empty()) return 1;
  std::int64_t first = kNoFrameDue;
  for (const Entry& entry : entries_) {
    if (!entry.alive || !entry.target->isRunning()) continue;
    if (entry.repeats) {
      if (!entry.hasWork || entry.hasWork()) return 1;
      continue;
    }
    // Rounded towards the earlier frame: waking a frame early costs one more look, a frame
    // late would show the timer's doing late.
    const double frames = std::ceil((entry.delay - entry.elapsed) / dt - 1e-3);
    if (frames < static_cast<double>(first))
      first = std::max<std::int64_t>(1, std::llround(frames));
  }
  return first;
}

void Scheduler::purgeRetired() {
  // A callback still on the stack would be destroyed by erasing its entry mid-call.
  if (ticking_) return;
  auto dead = [](const Entry& e) { return !e.alive || e.target->isRetired(); };
  std::erase_if(entries_, dead);
  std::erase_if(pending_, dead);
}

}  // namespace engine
