#include "engine/physics_world.h"

#include <chipmunk/chipmunk.h>

namespace engine {

void PhysicsWorld::SpaceDeleter::operator()(cpSpace* space) const { cpSpaceFree(space); }

PhysicsWorld::PhysicsWorld() : space_(cpSpaceNew()) {}

PhysicsWorld::~PhysicsWorld() = default;

Vec2 PhysicsWorld::gravity() const {
  const cpVect g = cpSpaceGetGravity(space_.get());
  return {static_cast<float>(g.x), static_cast<float>(g.y)};
}

void PhysicsWorld::setGravity(Vec2 gravity) {
  cpSpaceSetGravity(space_.get(), cpv(gravity.x, gravity.y));
}

void PhysicsWorld::step(double seconds) { cpSpaceStep(space_.get(), seconds); }

}  // namespace engine
