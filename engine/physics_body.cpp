#include "engine/physics_body.h"

#include <chipmunk/chipmunk.h>

#include <cassert>
#include <numbers>

#include "engine/physics_world.h"

namespace engine {
namespace {

cpVect toCp(Vec2 v) { return cpv(v.x, v.y); }
Vec2 fromCp(cpVect v) { return {static_cast<float>(v.x), static_cast<float>(v.y)}; }

}  // namespace

void PhysicsBody::BodyDeleter::operator()(cpBody* body) const { cpBodyFree(body); }
void PhysicsBody::ShapeDeleter::operator()(cpShape* shape) const { cpShapeFree(shape); }

PhysicsBody::PhysicsBody(cpBody* body, PhysicsMaterial material)
    : body_(body), material_(material) {}

PhysicsBody::~PhysicsBody() {
  if (world_ != nullptr) world_->remove(*this);
}

std::unique_ptr<PhysicsBody> PhysicsBody::createCircle(float radius, PhysicsMaterial material,
                                                       Vec2 offset) {
  assert(radius > 0 && "PhysicsBody::createCircle: the radius must be positive.");
  const double area = std::numbers::pi * radius * radius;
  const double mass = material.density > 0 ? material.density * area : 1.0;
  const double moment = cpMomentForCircle(mass, 0, radius, toCp(offset));
  std::unique_ptr<PhysicsBody> body(new PhysicsBody(cpBodyNew(mass, moment), material));
  body->addShape(cpCircleShapeNew(body->body_.get(), radius, toCp(offset)));
  body->radius_ = radius;
  return body;
}

std::unique_ptr<PhysicsBody> PhysicsBody::createEdgeBox(Size size, PhysicsMaterial material,
                                                        float edgeThickness, Vec2 offset) {
  std::unique_ptr<PhysicsBody> body(new PhysicsBody(cpBodyNewStatic(), material));
  const float halfW = size.width / 2;
  const float halfH = size.height / 2;
  const cpVect corners[4] = {toCp(offset + Vec2{-halfW, -halfH}),
                             toCp(offset + Vec2{halfW, -halfH}), toCp(offset + Vec2{halfW, halfH}),
                             toCp(offset + Vec2{-halfW, halfH})};
  // A segment's radius is half its thickness: the walls are centred on the box's edges.
  for (int i = 0; i < 4; ++i) {
    body->addShape(
        cpSegmentShapeNew(body->body_.get(), corners[i], corners[(i + 1) % 4], edgeThickness / 2));
  }
  return body;
}

void PhysicsBody::addShape(cpShape* shape) {
  cpShapeSetElasticity(shape, material_.restitution);
  cpShapeSetFriction(shape, material_.friction);
  cpShapeSetFilter(shape, cpShapeFilterNew(CP_NO_GROUP, categories_, mask_));
  shapes_.emplace_back(shape);
}

void PhysicsBody::applyFilter() {
  for (const auto& shape : shapes_) {
    cpShapeSetFilter(shape.get(), cpShapeFilterNew(CP_NO_GROUP, categories_, mask_));
  }
}

bool PhysicsBody::isDynamic() const { return cpBodyGetType(body_.get()) == CP_BODY_TYPE_DYNAMIC; }

float PhysicsBody::mass() const { return static_cast<float>(cpBodyGetMass(body_.get())); }

void PhysicsBody::setCategoryBitmask(std::uint32_t categories) {
  categories_ = categories;
  applyFilter();
}

void PhysicsBody::setCollisionBitmask(std::uint32_t mask) {
  mask_ = mask;
  applyFilter();
}

void PhysicsBody::applyImpulse(Vec2 impulse, Vec2 offset) {
  cpBodyApplyImpulseAtLocalPoint(body_.get(), toCp(impulse), toCp(offset));
}

Vec2 PhysicsBody::velocity() const { return fromCp(cpBodyGetVelocity(body_.get())); }

void PhysicsBody::setVelocity(Vec2 velocity) { cpBodySetVelocity(body_.get(), toCp(velocity)); }

Vec2 PhysicsBody::position() const { return fromCp(cpBodyGetPosition(body_.get())); }

void PhysicsBody::setPosition(Vec2 worldPosition) {
  cpBodySetPosition(body_.get(), toCp(worldPosition));
  // Static shapes are indexed once; a moved static body must be indexed again.
  cpSpace* space = cpBodyGetSpace(body_.get());
  if (!isDynamic() && space != nullptr) cpSpaceReindexShapesForBody(space, body_.get());
}

}  // namespace engine
