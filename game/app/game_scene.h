#pragma once
// GameScene: an empty screen that no part of the flow shows. It is the home of the progress
// record: the highest level the player may enter, kept in memory and under "BestLevel" in the
// store.

#include <memory>
#include <string_view>

#include "engine/scene.h"
#include "game/levels/data/catalogue.h"

namespace roomcode {

class GameScene : public engine::Layer {
 public:
  static constexpr std::string_view kScreenName = "GameScene";
  static constexpr std::string_view kBestLevelKey = "BestLevel";
  static constexpr int kLastLevel = kLevelCount;

  // Levels 1 … bestlevel are unlocked. 1 from program start until the first load.
  static int bestlevel;

  static std::unique_ptr<engine::Scene> createScene();

  // bestlevel = the stored value as it is (no bounds), or 1 when nothing is stored.
  static void loadBestLevel();
  // After completing `level`: the next level (never past the last) becomes the best level if
  // it is higher, and is stored and flushed before anything else happens. Returns whether the
  // record was raised.
  static bool raiseBestLevel(int completedLevel);

  bool init() override { return true; }
};

}  // namespace roomcode
