#include "engine/node.h"

#include <algorithm>
#include <cassert>
#include <nlohmann/json.hpp>

#include "engine/actions.h"
#include "engine/app.h"
#include "engine/physics_body.h"
#include "engine/physics_world.h"
#include "engine/scene.h"

namespace engine {
namespace {

std::uint64_t nextArrival() {
  static std::uint64_t counter = 0;
  return ++counter;
}

}  // namespace

Node::Node() = default;

Node::~Node() {
  // Children go first so that their registrations are forgotten before ours.
  children_.clear();
  if (registered_ && app_ != nullptr) app_->forget(this);
}

App& Node::requireApp() const {
  assert(app_ != nullptr && "Node: this node is in no app's scene yet; add it to one first.");
  return *app_;
}

void Node::attachTo(App& app) {
  if (app_ != nullptr) return;
  app_ = &app;
  registerPending();
  for (const auto& child : children_) child->attachTo(app);
  onAttached();
}

void Node::registerPending() {
  for (auto& action : pendingActions_) app_->actions().run(this, std::move(action));
  for (auto& timer : pendingTimers_) {
    app_->scheduler().scheduleOnce(this, timer.delaySeconds, std::move(timer.callback));
  }
  for (auto& pending : pendingUpdates_) {
    app_->scheduler().scheduleUpdate(this, std::move(pending.update), std::move(pending.hasWork));
  }
  pendingActions_.clear();
  pendingTimers_.clear();
  pendingUpdates_.clear();
}

void Node::adopt(std::unique_ptr<Node> child, int zOrder) {
  assert(child && "Node::addChild: the child must not be null.");
  assert(child->parent_ == nullptr && "Node::addChild: the child already has a parent.");
  assert(!child->retired_ && "Node::addChild: the child was removed and is being destroyed.");
  child->parent_ = this;
  child->zOrder_ = zOrder;
  child->arrival_ = nextArrival();
  Node* raw = child.get();
  children_.push_back(std::move(child));
  drawOrderDirty_ = true;
  if (app_ != nullptr) raw->attachTo(*app_);
  if (running_) raw->setRunningInTree(true);
}

std::unique_ptr<Node> Node::detachChild(Node* child) {
  auto it = std::find_if(children_.begin(), children_.end(),
                         [child](const std::unique_ptr<Node>& c) { return c.get() == child; });
  assert(it != children_.end() && "Node::detachChild: not a child of this node.");
  std::unique_ptr<Node> owned = std::move(*it);
  children_.erase(it);
  drawOrderDirty_ = true;
  owned->parent_ = nullptr;
  return owned;
}

void Node::removeFromParent() {
  if (parent_ == nullptr) return;
  std::unique_ptr<Node> owned = parent_->detachChild(this);
  owned->setRunningInTree(false);
  owned->retireTree();
  if (app_ != nullptr) app_->retire(std::move(owned));
  // Without an app there is no frame to wait for: the node is destroyed here.
}

void Node::removeAllChildren() {
  while (!children_.empty()) children_.back()->removeFromParent();
}

const std::vector<Node*>& Node::childrenInDrawOrder() const {
  if (drawOrderDirty_ || drawOrder_.size() != children_.size()) {
    drawOrder_.clear();
    for (const auto& child : children_) drawOrder_.push_back(child.get());
    std::sort(drawOrder_.begin(), drawOrder_.end(), [](const Node* a, const Node* b) {
      return a->zOrder_ != b->zOrder_ ? a->zOrder_ < b->zOrder_ : a->arrival_ < b->arrival_;
    });
    drawOrderDirty_ = false;
  }
  return drawOrder_;
}

const Node* Node::root() const {
  const Node* node = this;
  while (node->parent_ != nullptr) node = node->parent_;
  return node;
}

void Node::setZOrder(int zOrder) {
  zOrder_ = zOrder;
  if (parent_ != nullptr) parent_->drawOrderDirty_ = true;
}

Transform2D Node::nodeToParentTransform() const {
  // translate(position) * scale * translate(-anchor in content units)
  const float anchorX = anchorPoint_.x * contentSize_.width;
  const float anchorY = anchorPoint_.y * contentSize_.height;
  return {scaleX_, scaleY_, position_.x - scaleX_ * anchorX, position_.y - scaleY_ * anchorY};
}

Transform2D Node::nodeToWorldTransform() const {
  Transform2D transform = nodeToParentTransform();
  for (const Node* p = parent_; p != nullptr; p = p->parent_) {
    transform = p->nodeToParentTransform() * transform;
  }
  return transform;
}

Rect Node::boundingBox() const {
  return nodeToParentTransform().apply(Rect{0, 0, contentSize_.width, contentSize_.height});
}

Vec2 Node::convertToNodeSpace(Vec2 worldPoint) const {
  return nodeToWorldTransform().applyInverse(worldPoint);
}

bool Node::containsWorldPoint(Vec2 worldPoint) const {
  const Vec2 local = convertToNodeSpace(worldPoint);
  return Rect{0, 0, contentSize_.width, contentSize_.height}.containsPoint(local);
}

Vec2 Node::convertToWorldSpace(Vec2 localPoint) const {
  return nodeToWorldTransform().apply(localPoint);
}

bool Node::isVisibleInTree() const {
  for (const Node* node = this; node != nullptr; node = node->parent_) {
    if (!node->visible_) return false;
  }
  return true;
}

void Node::runAction(std::unique_ptr<Action> action) {
  if (app_ == nullptr) {
    pendingActions_.push_back(std::move(action));
    return;
  }
  app_->actions().run(this, std::move(action));
}

void Node::stopAllActions() {
  pendingActions_.clear();
  if (app_ != nullptr) app_->actions().stopAllFor(this);
}

void Node::scheduleOnce(std::function<void()> callback, double delaySeconds) {
  if (app_ == nullptr) {
    pendingTimers_.push_back({delaySeconds, std::move(callback)});
    return;
  }
  app_->scheduler().scheduleOnce(this, delaySeconds, std::move(callback));
}

void Node::scheduleUpdate(std::function<void(float dt)> update, std::function<bool()> hasWork) {
  if (app_ == nullptr) {
    pendingUpdates_.push_back({std::move(update), std::move(hasWork)});
    return;
  }
  app_->scheduler().scheduleUpdate(this, std::move(update), std::move(hasWork));
}

void Node::draw(RenderContext&, const Transform2D&) const {}

void Node::describe(nlohmann::json&) const {}

void Node::describeState(nlohmann::json&) const {}

void Node::setRunningInTree(bool running) {
  if (running_ == running) return;
  running_ = running;
  if (running) {
    joinPhysicsWorld();
    onEnter();
  }
  for (const auto& child : children_) child->setRunningInTree(running);
  if (!running) {
    onExit();
    leavePhysicsWorld();
  }
}

void Node::setPhysicsBody(std::unique_ptr<PhysicsBody> body) {
  leavePhysicsWorld();
  physicsBody_ = std::move(body);
  if (physicsBody_) physicsBody_->node_ = this;
  if (running_) joinPhysicsWorld();
}

void Node::joinPhysicsWorld() {
  if (!physicsBody_ || physicsBody_->isInWorld()) return;
  const auto* scene = dynamic_cast<const Scene*>(root());
  PhysicsWorld* world = scene != nullptr ? scene->physicsWorld() : nullptr;
  if (world == nullptr) return;  // a body in a plain scene simply stays where its node is
  world->add(*physicsBody_,
             parent_ != nullptr ? parent_->convertToWorldSpace(position_) : position_);
}

void Node::leavePhysicsWorld() {
  if (physicsBody_ && physicsBody_->world_ != nullptr) physicsBody_->world_->remove(*physicsBody_);
}

void Node::retireTree() {
  retired_ = true;
  running_ = false;
  for (const auto& child : children_) child->retireTree();
}

}  // namespace engine
