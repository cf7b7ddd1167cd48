#include "engine/scene.h"

#include "engine/app.h"

namespace engine {
namespace {

Size screenSize() {
  App* app = App::currentOrNull();
  return app != nullptr ? app->visibleSize() : Size{};
}

}  // namespace

std::unique_ptr<Scene> Scene::create() { return std::make_unique<Scene>(); }

Scene::Scene() { setContentSize(screenSize()); }

Layer::Layer() { setContentSize(screenSize()); }

}  // namespace engine
