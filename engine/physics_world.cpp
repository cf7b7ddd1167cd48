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

void PhysicsWorld::step(double seconds) {
  cpSpaceStep(space_.get(), seconds);
  for (PhysicsBody* body : bodies_) {
    Node* node = body->node();
    if (node == nullptr || !body->isDynamic()) continue;
    const Vec2 at = body->position();
    node->setPosition(node->parent() != nullptr ? node->parent()->convertToNodeSpace(at) : at);
  }
}

}  // namespace engine
