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

// Level 1 is always open: a stored value below it (which the game never writes) would lock
// every level for good, since nothing in the game resets progress.
void GameScene::loadBestLevel() {
  bestlevel = std::max(engine::App::current().store().getInt(kBestLevelKey, 1), 1);
}

bool GameScene::raiseBestLevel(int completedLevel) {
  const int next = std::min(completedLevel + 1, kLastLevel);
  if (next <= bestlevel) return false;
  bestlevel = next;
  // The store keeps the larger of this and what another run on the same folder saved since; a
  // failed save is reported by the store, and the raised value is used for the rest of the run.
  engine::App::current().store().raiseInt(kBestLevelKey, next);
  return true;
}

}  // namespace roomcode
