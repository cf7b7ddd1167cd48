#include "game/screens/coming_scene.h"

#include "engine/sprite.h"
#include "game/app/navigation.h"
#include "game/app/screen.h"

namespace roomcode {

std::unique_ptr<engine::Scene> ComingScene::createScene() {
  return buildScreen<ComingScene>(kScreenName);
}

bool ComingScene::init() {
  listenForBackKey(*this, [](engine::KeyEvent&) { goTo(ScreenId::levelSelect()); });

  auto picture = engine::Sprite::create(std::string(kPicture));
  picture->setPosition(visiblePoint(0.5f, 0.5f));
  addChild(std::move(picture), 0);
  return true;
}

}  // namespace roomcode
