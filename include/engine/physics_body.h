#pragma once
// A rigid body of a scene's physics world, owned by the node it moves. A body joins its scene's
// world when its node starts running and leaves it when the node stops; after every step a
// dynamic body's node is moved to where the body went.

#include <cstdint>
#include <memory>
#include <vector>

#include "engine/geometry.h"

// Chipmunk stays behind this header: nothing above the engine sees its types.
struct cpBody;
struct cpShape;

namespace engine {

class Node;
class PhysicsWorld;

struct PhysicsMaterial {
  float density = 0.1f;  // 0 gives the body a mass of 1, whatever its size
  float restitution = 0.5f;
  float friction = 0.5f;
};

// Two bodies touch when each one's category has a bit in common with the other's mask.
inline constexpr std::uint32_t kAllCategories = 0xFFFFFFFFu;

class PhysicsBody {
 public:
  // A dynamic disc centred `offset` from the body's centre.
  static std::unique_ptr<PhysicsBody> createCircle(float radius, PhysicsMaterial material = {},
                                                   Vec2 offset = {});
  // A static frame of four walls `edgeThickness` thick, around a box of `size` centred
  // `offset` from the body's centre.
  static std::unique_ptr<PhysicsBody> createEdgeBox(Size size, PhysicsMaterial material = {},
                                                    float edgeThickness = 1.0f, Vec2 offset = {});
  ~PhysicsBody();
  PhysicsBody(const PhysicsBody&) = delete;
  PhysicsBody& operator=(const PhysicsBody&) = delete;

  bool isDynamic() const;
  float mass() const;

  void setCategoryBitmask(std::uint32_t categories);
  void setCollisionBitmask(std::uint32_t mask);
  std::uint32_t categoryBitmask() const { return categories_; }
  std::uint32_t collisionBitmask() const { return mask_; }

  // Changes the velocity by impulse / mass at once; `offset` is from the body's centre.
  void applyImpulse(Vec2 impulse, Vec2 offset = {});
  Vec2 velocity() const;
  void setVelocity(Vec2 velocity);
  // In world coordinates. Moving a body moves its node with the next step.
  Vec2 position() const;
  void setPosition(Vec2 worldPosition);

  Node* node() const { return node_; }
  bool isInWorld() const { return world_ != nullptr; }

 private:
  friend class Node;
  friend class PhysicsWorld;
  struct BodyDeleter {
    void operator()(cpBody* body) const;
  };
  struct ShapeDeleter {
    void operator()(cpShape* shape) const;
  };

  PhysicsBody(cpBody* body, PhysicsMaterial material);
  void addShape(cpShape* shape);
  void applyFilter();

  // Shapes are declared after the body so that they are freed first.
  std::unique_ptr<cpBody, BodyDeleter> body_;
  std::vector<std::unique_ptr<cpShape, ShapeDeleter>> shapes_;
  PhysicsMaterial material_;
  // A disc's radius, the furthest the world lets it move in one step; 0 for other bodies.
  float radius_ = 0.0f;
  std::uint32_t categories_ = kAllCategories;
  std::uint32_t mask_ = kAllCategories;
  Node* node_ = nullptr;
  PhysicsWorld* world_ = nullptr;
};

}  // namespace engine
