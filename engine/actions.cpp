#include "engine/actions.h"

#include <algorithm>
#include <cassert>
#include <cmath>
#include <numbers>

#include "engine/node.h"

namespace engine {
namespace {

// Summing 1/60 s steps lands a hair short of or past a whole duration; a frame that brings the
// elapsed time within this margin of the end finishes the action.
constexpr double kTimeEpsilon = 1e-9;

}  // namespace

// --- IntervalAction ---------------------------------------------------------------------------

void IntervalAction::start(Node* target) {
  Action::start(target);
  elapsed_ = 0.0;
  done_ = false;
}

double IntervalAction::step(double dt) {
  if (done_) return dt;
  elapsed_ += dt;
  if (elapsed_ + kTimeEpsilon >= duration_) {
    done_ = true;
    update(1.0f);
    return std::max(0.0, elapsed_ - duration_);
  }
  update(static_cast<float>(elapsed_ / duration_));
  return 0.0;
}

// --- MoveBy, ScaleTo --------------------------------------------------------------------------

std::unique_ptr<MoveBy> MoveBy::create(double duration, Vec2 delta) {
  return std::make_unique<MoveBy>(duration, delta);
}

void MoveBy::start(Node* target) {
  IntervalAction::start(target);
  startPosition_ = target->position();
  lastSetPosition_ = startPosition_;
}

void MoveBy::update(float t) {
  // Setting the position outright would undo what another action did since this one's last
  // step: its progress is carried into this move's start instead. Alone, the carried
  // difference is exactly zero.
  startPosition_ = startPosition_ + (target()->position() - lastSetPosition_);
  // At t == 1 this is exactly start + delta, so rest positions can be compared with ==.
  lastSetPosition_ = t == 1.0f ? startPosition_ + delta_ : startPosition_ + delta_ * t;
  target()->setPosition(lastSetPosition_);
}

std::unique_ptr<ScaleTo> ScaleTo::create(double duration, float scale) {
  return std::make_unique<ScaleTo>(duration, scale);
}

void ScaleTo::start(Node* target) {
  IntervalAction::start(target);
  startScaleX_ = target->scaleX();
  startScaleY_ = target->scaleY();
}

void ScaleTo::update(float t) {
  if (t == 1.0f) {
    target()->setScale(endScale_);
    return;
  }
  target()->setScale(startScaleX_ + (endScale_ - startScaleX_) * t,
                     startScaleY_ + (endScale_ - startScaleY_) * t);
}

// --- ElasticOut -------------------------------------------------------------------------------

float elasticOut(float t, float period) {
  if (t == 0.0f || t == 1.0f) return t;
  const double s = static_cast<double>(period) / 4.0;
  const double td = static_cast<double>(t);
  return static_cast<float>(
      std::pow(2.0, -10.0 * td) * std::sin((td - s) * 2.0 * std::numbers::pi / period) + 1.0);
}

std::unique_ptr<ElasticOut> ElasticOut::create(std::unique_ptr<IntervalAction> inner,
                                               float period) {
  return std::make_unique<ElasticOut>(std::move(inner), period);
}

ElasticOut::ElasticOut(std::unique_ptr<IntervalAction> inner, float period)
    : IntervalAction(inner ? inner->duration() : 0.0), inner_(std::move(inner)), period_(period) {
  assert(inner_ && "ElasticOut: the eased action must not be null.");
}

void ElasticOut::start(Node* target) {
  IntervalAction::start(target);
  inner_->start(target);
}

void ElasticOut::update(float t) { inner_->update(elasticOut(t, period_)); }

// --- CallBack, Sequence -----------------------------------------------------------------------

std::unique_ptr<CallBack> CallBack::create(std::function<void()> function) {
  return std::make_unique<CallBack>(std::move(function));
}

double CallBack::step(double dt) {
  if (!done_) {
    done_ = true;
    if (function_) function_();
  }
  return dt;
}

std::unique_ptr<Sequence> Sequence::create(std::vector<std::unique_ptr<Action>> actions) {
  return std::make_unique<Sequence>(std::move(actions));
}

Sequence::Sequence(std::vector<std::unique_ptr<Action>> actions) : actions_(std::move(actions)) {}

void Sequence::start(Node* target) {
  Action::start(target);
  current_ = 0;
  if (!actions_.empty()) actions_.front()->start(target);
}

double Sequence::step(double dt) {
  double left = dt;
  while (current_ < actions_.size() && !isCancelled()) {
    left = actions_[current_]->step(left);
    if (!actions_[current_]->isDone()) return 0.0;
    ++current_;
    if (current_ < actions_.size()) actions_[current_]->start(target());
  }
  return left;
}

double Sequence::duration() const {
  double total = 0.0;
  for (const auto& action : actions_) total += action->duration();
  return total;
}

// --- ActionManager ----------------------------------------------------------------------------

void ActionManager::run(Node* target, std::unique_ptr<Action> action) {
  assert(target && action && "ActionManager::run: needs a target and an action.");
  target->markRegistered();
  action->start(target);
  // Actions started while the manager steps begin with the next frame.
  (ticking_ ? pending_ : entries_).push_back(Entry{target, std::move(action)});
}

void ActionManager::stopAllFor(const Node* target) {
  // While stepping, the action being stepped may be the one stopping itself (a call-back in a
  // sequence): mark now, destroy after the loop.
  auto mark = [target](Entry& e) {
    if (e.target != target) return;
    e.stopped = true;
    e.action->cancel();
  };
  std::for_each(entries_.begin(), entries_.end(), mark);
  std::for_each(pending_.begin(), pending_.end(), mark);
  if (!ticking_) removeStopped();
}

void ActionManager::removeStopped() {
  std::erase_if(entries_, [](const Entry& e) { return e.stopped; });
  std::erase_if(pending_, [](const Entry& e) { return e.stopped; });
}

std::size_t ActionManager::countFor(const Node* target) const {
  auto matches = [target](const Entry& e) { return e.target == target && !e.stopped; };
  return static_cast<std::size_t>(std::count_if(entries_.begin(), entries_.end(), matches) +
                                  std::count_if(pending_.begin(), pending_.end(), matches));
}

void ActionManager::tick(double dt) {
  ticking_ = true;
  // Index loop over a vector that does not grow meanwhile: actions started by a call-back go
  // to pending_ and begin with the next frame.
  for (std::size_t i = 0; i < entries_.size(); ++i) {
    Entry& entry = entries_[i];
    if (entry.stopped || !entry.target->isRunning()) continue;
    entry.action->step(dt);
    if (entry.action->isDone()) entry.stopped = true;
  }
  ticking_ = false;
  removeStopped();
  for (auto& entry : pending_) entries_.push_back(std::move(entry));
  pending_.clear();
}

bool ActionManager::hasActionToStep() const {
  return !pending_.empty() || std::any_of(entries_.begin(), entries_.end(), [](const Entry& e) {
    return !e.stopped && e.target->isRunning();
  });
}

void ActionManager::purgeRetired() {
  auto retired = [](const Entry& e) { return e.stopped || e.target->isRetired(); };
  std::erase_if(entries_, retired);
  std::erase_if(pending_, retired);
}

}  // namespace engine
