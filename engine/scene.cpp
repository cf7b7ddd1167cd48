#include "engine/scene.h"

#include <nlohmann/json.hpp>

#include "engine/app.h"

namespace engine {
namespace {

Size screenSize() {
  App* app = App::currentOrNull();
  return app != nullptr ? app->visibleSize() : Size{};
}

}  // namespace

std::unique_ptr<Scene> Scene::create() { return std::make_unique<Scene>(); }

std::unique_ptr<Scene> Scene::createWithPhysics() {
  auto scene = create();
  scene->physics_ = std::make_unique<PhysicsWorld>();
  return scene;
}

void Scene::describe(nlohmann::json& entry) const {
  Node::describe(entry);
  if (physics_) {
    const Vec2 gravity = physics_->gravity();
    entry["physics"] = {{"gravity", {gravity.x, gravity.y}}};
  }
}

Scene::Scene() { setContentSize(screenSize()); }

Layer::Layer() { setContentSize(screenSize()); }

}  // namespace engine
