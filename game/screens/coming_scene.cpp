#include "game/screens/coming_scene.h"

#include "engine/sprite.h"
#include "game/app/screen.h"
#include "game/screens/level_scene.h"

namespace roomcode {

std::unique_ptr<engine::Scene> ComingScene::createScene() {
  return createScreen<ComingScene>(kScreenName);
}

bool ComingScene::init() {
  listenForBackKey(*this, [](engine::KeyEvent&) { replaceScreen(LevelScene::createScene()); });

  const engine::App& app = engine::App::current();
  const engine::Size visible = app.visibleSize();
  const engine::Vec2 origin = app.visibleOrigin();
  auto picture = engine::Sprite::create("Image/coming.jpg");
  picture->setPosition(origin.x + 0.5f * visible.width, origin.y + 0.5f * visible.height);
  addChild(std::move(picture), 0);
  return true;
}

}  // namespace roomcode
