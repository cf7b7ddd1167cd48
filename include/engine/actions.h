#pragma once
// Timed changes of a node: MoveBy, ScaleTo, the ElasticOut ease, Sequence and CallBack.
//
// An action lands exactly on its end value: on its last frame a move sets start + delta, not
// an accumulation of small steps, because game code compares rest positions with ==.
// Durations are whole numbers of fixed frames in practice; completion allows for the rounding
// of summing 1/60 s steps.

#include <functional>
#include <memory>
#include <vector>

#include "engine/geometry.h"

namespace engine {

class Node;

class Action {
 public:
  virtual ~Action() = default;

  // Remembers the target and its starting values.
  virtual void start(Node* target) { target_ = target; }
  // Advances by dt seconds; returns the part of dt left over after the action finished.
  virtual double step(double dt) = 0;
  virtual bool isDone() const = 0;
  virtual double duration() const = 0;

  Node* target() const { return target_; }
  // Stopped from outside (possibly by a call-back inside this very action): step no further.
  void cancel() { cancelled_ = true; }
  bool isCancelled() const { return cancelled_; }

 private:
  Node* target_ = nullptr;
  bool cancelled_ = false;
};

// An action spread over a duration; subclasses say where the target is at progress t (0 … 1).
class IntervalAction : public Action {
 public:
  explicit IntervalAction(double duration) : duration_(duration) {}

  void start(Node* target) override;
  double step(double dt) override;
  bool isDone() const override { return done_; }
  double duration() const override { return duration_; }

  // t is 0 at the start and exactly 1 at the end.
  virtual void update(float t) = 0;

 private:
  double duration_;
  double elapsed_ = 0.0;
  bool done_ = false;
};

// Relative: whatever else moves the node meanwhile (another move-by, say) is kept, and this
// move adds its own delta on top, so two move-bys running at once both apply in full.
class MoveBy : public IntervalAction {
 public:
  static std::unique_ptr<MoveBy> create(double duration, Vec2 delta);
  MoveBy(double duration, Vec2 delta) : IntervalAction(duration), delta_(delta) {}

  void start(Node* target) override;
  void update(float t) override;

 private:
  Vec2 delta_;
  Vec2 startPosition_;
  Vec2 lastSetPosition_;
};

class ScaleTo : public IntervalAction {
 public:
  static std::unique_ptr<ScaleTo> create(double duration, float scale);
  ScaleTo(double duration, float scale) : IntervalAction(duration), endScale_(scale) {}

  void start(Node* target) override;
  void update(float t) override;

 private:
  float endScale_;
  float startScaleX_ = 1.0f;
  float startScaleY_ = 1.0f;
};

// Penner's elastic ease-out of the given period: t itself at 0 and 1, otherwise
// 2^(-10 t) * sin((t - period / 4) * 2 pi / period) + 1.
float elasticOut(float t, float period);

class ElasticOut : public IntervalAction {
 public:
  static std::unique_ptr<ElasticOut> create(std::unique_ptr<IntervalAction> inner,
                                            float period = 0.3f);
  ElasticOut(std::unique_ptr<IntervalAction> inner, float period);

  void start(Node* target) override;
  void update(float t) override;

 private:
  std::unique_ptr<IntervalAction> inner_;
  float period_;
};

// Runs a function once, taking no time.
class CallBack : public Action {
 public:
  static std::unique_ptr<CallBack> create(std::function<void()> function);
  explicit CallBack(std::function<void()> function) : function_(std::move(function)) {}

  double step(double dt) override;
  bool isDone() const override { return done_; }
  double duration() const override { return 0.0; }

 private:
  std::function<void()> function_;
  bool done_ = false;
};

// Runs its actions one after another; time left over by one goes to the next.
class Sequence : public Action {
 public:
  static std::unique_ptr<Sequence> create(std::vector<std::unique_ptr<Action>> actions);
  template <class... A>
  static std::unique_ptr<Sequence> of(std::unique_ptr<A>... actions) {
    std::vector<std::unique_ptr<Action>> list;
    (list.push_back(std::move(actions)), ...);
    return create(std::move(list));
  }
  explicit Sequence(std::vector<std::unique_ptr<Action>> actions);

  void start(Node* target) override;
  double step(double dt) override;
  bool isDone() const override { return current_ >= actions_.size(); }
  double duration() const override;

 private:
  std::vector<std::unique_ptr<Action>> actions_;
  std::size_t current_ = 0;
};

// Runs actions on their targets while the targets run.
class ActionManager {
 public:
  void run(Node* target, std::unique_ptr<Action> action);
  void stopAllFor(const Node* target);
  std::size_t countFor(const Node* target) const;

  void tick(double dt);
  // Whether the next frame steps an action: one whose target runs.
  bool hasActionToStep() const;
  void purgeRetired();
  std::size_t size() const { return entries_.size() + pending_.size(); }

 private:
  struct Entry {
    Node* target = nullptr;
    std::unique_ptr<Action> action;
    bool stopped = false;
  };
  void removeStopped();

  std::vector<Entry> entries_;
  std::vector<Entry> pending_;
  bool ticking_ = false;
};

}  // namespace engine
