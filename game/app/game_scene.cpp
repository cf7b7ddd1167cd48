#include "game/app/game_scene.h"

#include <algorithm>

#include "engine/app.h"
#include "engine/key_value_store.h"
#include "game/app/screen.h"

namespace roomcode {

int GameScene::bestlevel = 1;

std::unique_ptr<engine::Scene> GameScene::createScene() {
  return buildScreen<GameScene>(kScreenName);
}

void GameScene::loadBestLevel() {
  bestlevel = engine::App::current().store().getInt(kBestLevelKey, 1);
}

bool GameScene::raiseBestLevel(int completedLevel) {
  const int next = std::min(completedLevel + 1, kLastLevel);
  if (next <= bestlevel) return false;
  bestlevel = next;
  engine::KeyValueStore& store = engine::App::current().store();
  store.setInt(kBestLevelKey, next);
  // A failed save is reported by the store; the raised value is used for the rest of the run.
  store.flush();
  return true;
}

}  // namespace roomcode
