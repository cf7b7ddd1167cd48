#pragma once
// A 2D physics world over Chipmunk2D, owned by a scene and stepped once per frame while that
// scene runs. Chipmunk stays behind this header: nothing above the engine sees its types.

#include <memory>

#include "engine/geometry.h"

struct cpSpace;

namespace engine {

class PhysicsWorld {
 public:
  PhysicsWorld();
  ~PhysicsWorld();
  PhysicsWorld(const PhysicsWorld&) = delete;
  PhysicsWorld& operator=(const PhysicsWorld&) = delete;

  Vec2 gravity() const;
  void setGravity(Vec2 gravity);

  void step(double seconds);

 private:
  struct SpaceDeleter {
    void operator()(cpSpace* space) const;
  };
  std::unique_ptr<cpSpace, SpaceDeleter> space_;
};

}  // namespace engine
