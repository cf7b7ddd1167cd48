#include "game/levels/level_screens.h"

#include <string>

#include "game/app/screen.h"
#include "game/levels/data/catalogue.h"
#include "game/levels/level_room.h"

namespace roomcode {

std::unique_ptr<engine::Scene> createLevelScreen(int level) {
  const std::string name = "Level" + std::to_string(level);
  const LevelSpec* record = levelRecord(level);
  if (record == nullptr) return engine::Scene::create();
  if (record->mechanics != Mechanics::Tilt) return buildScreen<LevelRoom>(name, *record);
  // The balls roll in a world without gravity: only the tilt pushes them.
  auto scene = engine::Scene::createWithPhysics();
  scene->physicsWorld()->setGravity({0, 0});
  return buildScreenIn<LevelRoom>(std::move(scene), name, *record);
}

}  // namespace roomcode
