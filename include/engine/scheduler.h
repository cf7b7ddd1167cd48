#pragma once
// One-shot timers and per-frame updates, each tied to a target node. They advance only while
// their target runs, in the order they were registered. Entries registered during a tick wait
// for the next frame, so a timer set in a frame counts its delay from the frame after.

#include <cstdint>
#include <functional>
#include <vector>

namespace engine {

class Node;

using TimerId = std::uint64_t;

// "In no frame to come": what the queries of the frame's services answer when nothing of
// theirs is waiting for a frame.
inline constexpr std::int64_t kNoFrameDue = INT64_MAX;

class Scheduler {
 public:
  TimerId scheduleOnce(Node* target, double delaySeconds, std::function<void()> callback);
  // `hasWork`, where given, says whether the update would do anything in the next frame: an
  // update that reacts only to requests made by input or timers says so, and lets the game
  // rest while there is none. It must hold that the update does nothing while it says no.
  TimerId scheduleUpdate(Node* target, std::function<void(float dt)> update,
                         std::function<bool()> hasWork = nullptr);
  void unschedule(TimerId id);
  void unscheduleAllFor(const Node* target);

  void tick(double dt);
  // The first of the coming frames of `dt` seconds (1: the next) in which a timer fires or
  // a per-frame update runs; kNoFrameDue when none will. Entries whose targets do not run
  // count no time, and wait for something else to start them.
  std::int64_t firstFrameDue(double dt) const;
  // Drops entries whose targets were retired; the app calls it before destroying them.
  void purgeRetired();
  std::size_t size() const { return entries_.size() + pending_.size(); }

 private:
  struct Entry {
    TimerId id = 0;
    Node* target = nullptr;
    bool repeats = false;  // a per-frame update
    bool alive = true;
    double delay = 0.0;
    double elapsed = 0.0;
    std::function<void()> once;
    std::function<void(float)> update;
    std::function<bool()> hasWork;  // none: every frame
  };
  TimerId add(Entry entry);

  std::vector<Entry> entries_;
  std::vector<Entry> pending_;
  TimerId nextId_ = 1;
  bool ticking_ = false;
};

}  // namespace engine
