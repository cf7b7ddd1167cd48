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

  auto picture = engine::Sprite::create("Image/coming.jpg");
  picture->setPosition(visiblePoint(0.5f, 0.5f));
  addChild(std::move(picture), 0);
  return true;
}

}  // namespace roomcode
