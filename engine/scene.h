#pragma once
// Scene: the root of one screen, as big as the visible design surface. Layer: a full-screen
// node that screens derive from to hold their pictures and listeners.

#include <memory>
#include <string>

#include "engine/node.h"
#include "engine/physics_world.h"

namespace engine {

class Scene : public Node {
 public:
  static std::unique_ptr<Scene> create();
  // A scene whose physics world the app steps every frame while the scene runs.
  static std::unique_ptr<Scene> createWithPhysics();
  Scene();

  // Null for a plain scene.
  PhysicsWorld* physicsWorld() const { return physics_.get(); }

  std::string_view kind() const override { return "Scene"; }
  void describe(nlohmann::json& entry) const override;

 private:
  std::unique_ptr<PhysicsWorld> physics_;
};

class Layer : public Node {
 public:
  Layer();

  std::string_view kind() const override { return "Layer"; }
};

}  // namespace engine
