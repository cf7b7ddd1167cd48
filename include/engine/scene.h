#pragma once
// Scene: the root of one screen, made for one app and as big as its visible design surface;
// every node added to it uses that app's services. Layer: a node that screens derive from to
// hold their pictures and listeners, as big as the scene it is put in.
//
// A scene also has what shows outside the design where the frame's shape differs from it (a
// tall phone, a tablet, a landscape window): a tree of its own, in design units like the rest,
// drawn only outside the design area, never touched, dumped or hashed.

#include <functional>
#include <memory>
#include <string>

#include "engine/node.h"
#include "engine/physics_world.h"

namespace engine {

class Scene : public Node {
 public:
  static std::unique_ptr<Scene> create(App& app);
  // A scene whose physics world the app steps every frame while the scene runs.
  static std::unique_ptr<Scene> createWithPhysics(App& app);
  explicit Scene(App& app);

  // Null for a plain scene.
  PhysicsWorld* physicsWorld() const { return physics_.get(); }

  // The root of the scenery outside the design; empty until the game adds to it.
  Node& outside() { return *outside_; }
  const Node& outside() const { return *outside_; }
  // What shows outside the design depends on the frame's shape, which can change while the scene
  // is shown (a window resized, a phone turned, its insets arriving late): `layOut` fills
  // outside() now and again, emptied first, each time the app sees the frame change.
  void setOutsideLayout(std::function<void(Scene&)> layOut);
  void layOutOutside();

  std::string_view kind() const override { return "Scene"; }
  void describe(nlohmann::json& entry) const override;

 private:
  std::unique_ptr<PhysicsWorld> physics_;
  std::unique_ptr<Node> outside_ = std::make_unique<Node>();
  std::function<void(Scene&)> layOutOutside_;
};

class Layer : public Node {
 public:
  std::string_view kind() const override { return "Layer"; }

 protected:
  void onAttached() override;
};

}  // namespace engine
