#include "engine/scene.h"

#include <nlohmann/json.hpp>
#include <utility>

#include "engine/app.h"

namespace engine {

std::unique_ptr<Scene> Scene::create(App& app) { return std::make_unique<Scene>(app); }

std::unique_ptr<Scene> Scene::createWithPhysics(App& app) {
  auto scene = create(app);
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

Scene::Scene(App& app) {
  setContentSize(app.visibleSize());
  attachTo(app);
}

void Scene::setOutsideLayout(std::function<void(Scene&)> layOut) {
  layOutOutside_ = std::move(layOut);
  layOutOutside();
}

void Scene::layOutOutside() {
  if (!layOutOutside_) return;
  outside_->removeAllChildren();
  layOutOutside_(*this);
}

// A layer keeps a size given before; one without fills the screen.
void Layer::onAttached() {
  if (contentSize().width == 0 && contentSize().height == 0) {
    setContentSize(app()->visibleSize());
  }
}

}  // namespace engine
