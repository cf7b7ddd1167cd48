#include "engine/physics_world.h"

#include <chipmunk/chipmunk.h>

#include <algorithm>
#include <cassert>

#include "engine/node.h"
#include "engine/physics_body.h"

namespace engine {

void PhysicsWorld::SpaceDeleter::operator()(cpSpace* space) const { cpSpaceFree(space); }

PhysicsWorld::PhysicsWorld() : space_(cpSpaceNew()) {}

PhysicsWorld::~PhysicsWorld() {
  while (!bodies_.empty()) remove(*bodies_.back());
}

Vec2 PhysicsWorld::gravity() const {
  const cpVect g = cpSpaceGetGravity(space_.get());
  return {static_cast<float>(g.x), static_cast<float>(g.y)};
}

void PhysicsWorld::setGravity(Vec2 gravity) {
  cpSpaceSetGravity(space_.get(), cpv(gravity.x, gravity.y));
}

void PhysicsWorld::add(PhysicsBody& body, Vec2 worldPosition) {
  assert(body.world_ == nullptr && "PhysicsWorld::add: the body is in a world already.");
  cpBody* raw = body.body_.get();
  cpBodySetPosition(raw, cpv(worldPosition.x, worldPosition.y));
  cpSpaceAddBody(space_.get(), raw);  // before its shapes, as Chipmunk requires
  for (const auto& shape : body.shapes_) cpSpaceAddShape(space_.get(), shape.get());
  body.world_ = this;
  bodies_.push_back(&body);
}

void PhysicsWorld::remove(PhysicsBody& body) {
  assert(body.world_ == this && "PhysicsWorld::remove: the body is not in this world.");
  for (const auto& shape : body.shapes_) cpSpaceRemoveShape(space_.get(), shape.get());
  cpSpaceRemoveBody(space_.get(), body.body_.get());
  body.world_ = nullptr;
  bodies_.erase(std::find(bodies_.begin(), bodies_.end(), &body));
}

// Collisions are found between steps: a disc that moves further than its own radius in one step
// can pass through a thin wall unseen and never come back. Slower than that (any tilt a player
// holds, up to about 1 g) it moves exactly as it would unlimited.
void PhysicsWorld::limitSpeeds(double seconds) {
  for (PhysicsBody* body : bodies_) {
    if (body->radius_ <= 0.0f) continue;
    cpBody* raw = body->body_.get();
    const cpVect velocity = cpBodyGetVelocity(raw);
    const double speed = cpvlength(velocity);
    const double limit = body->radius_ / seconds;
    if (speed > limit) cpBodySetVelocity(raw, cpvmult(velocity, limit / speed));
  }
}

void PhysicsWorld::returnStrayDiscs() {
  if (bounds_.width <= 0 || bounds_.height <= 0) return;
  for (PhysicsBody* body : bodies_) {
    const float r = body->radius_;
    if (r <= 0.0f) continue;
    cpBody* raw = body->body_.get();
    const cpVect at = cpBodyGetPosition(raw);
    if (bounds_.containsPoint({static_cast<float>(at.x), static_cast<float>(at.y)})) continue;
    cpVect velocity = cpBodyGetVelocity(raw);
    if ((at.x < bounds_.minX() && velocity.x < 0) || (at.x > bounds_.maxX() && velocity.x > 0)) {
      velocity.x = 0;
    }
    if ((at.y < bounds_.minY() && velocity.y < 0) || (at.y > bounds_.maxY() && velocity.y > 0)) {
      velocity.y = 0;
    }
    const double inset = std::min<double>(r, std::min(bounds_.width, bounds_.height) / 2);
    cpBodySetPosition(
        raw, cpv(std::clamp<double>(at.x, bounds_.minX() + inset, bounds_.maxX() - inset),
                 std::clamp<double>(at.y, bounds_.minY() + inset, bounds_.maxY() - inset)));
    cpBodySetVelocity(raw, velocity);
  }
}

bool PhysicsWorld::hasDynamicBodies() const {
  return std::any_of(bodies_.begin(), bodies_.end(),
                     [](const PhysicsBody* body) { return body->isDynamic(); });
}

void PhysicsWorld::step(double seconds) {
  limitSpeeds(seconds);
  cpSpaceStep(space_.get(), seconds);
  returnStrayDiscs();
  for (PhysicsBody* body : bodies_) {
    Node* node = body->node();
    if (node == nullptr || !body->isDynamic()) continue;
    const Vec2 at = body->position();
    node->setPosition(node->parent() != nullptr ? node->parent()->convertToNodeSpace(at) : at);
  }
}

}  // namespace engine
