#pragma once
// A 2D physics world over Chipmunk2D, owned by a scene and stepped once per frame while that
// scene runs. Bodies join it through their nodes (see PhysicsBody). Chipmunk stays behind
// this header.

#include <memory>
#include <vector>

#include "engine/geometry.h"

struct cpSpace;

namespace engine {

class PhysicsBody;

class PhysicsWorld {
 public:
  PhysicsWorld();
  // Bodies still in the world leave it first: their nodes may outlive the world by a moment.
  ~PhysicsWorld();
  PhysicsWorld(const PhysicsWorld&) = delete;
  PhysicsWorld& operator=(const PhysicsWorld&) = delete;

  Vec2 gravity() const;
  void setGravity(Vec2 gravity);

  // Places the body at `worldPosition` and lets it take part in the steps.
  void add(PhysicsBody& body, Vec2 worldPosition);
  void remove(PhysicsBody& body);
  std::size_t bodyCount() const { return bodies_.size(); }
  // Whether a step may move anything: there is a dynamic body. A body at rest is counted
  // too: whether a step leaves it where it is depends on its contacts.
  bool hasDynamicBodies() const;

  // Advances the world, then moves each dynamic body's node to where the body is.
  void step(double seconds);
  // A disc whose centre leaves `area` after a step is put back just inside it, its outward
  // speed taken away. Unset (empty), discs go wherever the physics takes them.
  void keepDiscsWithin(Rect area) { bounds_ = area; }

 private:
  void limitSpeeds(double seconds);
  void returnStrayDiscs();
  struct SpaceDeleter {
    void operator()(cpSpace* space) const;
  };
  std::unique_ptr<cpSpace, SpaceDeleter> space_;
  std::vector<PhysicsBody*> bodies_;  // in the order they joined
  Rect bounds_;
};

}  // namespace engine
