/*
 * Shows one still picture centred in the visible area, with its scenery around it, and then waits:
 * the only way out set up here is the back key, which leads to level select.
 */
#include "game/screens/coming_scene.h"

#include "engine/sprite.h"
#include "game/app/game.h"
#include "game/app/navigation.h"
#include "game/app/screen.h"

namespace roomcode {

std::unique_ptr<engine::Scene> ComingScene::createScene(Game& game) {
  return buildScreen<ComingScene>(game, kScreenName);
}

bool ComingScene::init() {
  listenForBackKey(*this, [this](engine::KeyEvent&) { goTo(game_, ScreenId::levelSelect()); });

  auto picture = engine::Sprite::create(game_.textures(), std::string(kPicture));
  picture->setPosition(visiblePoint(*app(), 0.5f, 0.5f));
  addChild(std::move(picture), 0);
  addScenery(*this, kPicture);
  return true;
}

}  // namespace roomcode
