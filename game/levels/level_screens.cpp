#include "game/levels/level_screens.h"

#include <string>

#include "engine/app.h"
#include "engine/physics_world.h"
#include "engine/scene.h"
#include "game/app/game.h"
#include "game/app/screen.h"
#include "game/levels/data/catalogue.h"
#include "game/levels/level_room.h"

namespace roomcode {

std::unique_ptr<engine::Scene> createLevelScreen(Game& game, int level) {
  const std::string name = "Level" + std::to_string(level);
  const LevelSpec* record = game.rooms().record(level);
  engine::App& app = game.app();
  if (record == nullptr) return engine::Scene::create(app);
  if (record->mechanics != Mechanics::Tilt) return buildScreen<LevelRoom>(game, name, *record);
  // The balls roll in a world without gravity: only the tilt pushes them.
  auto scene = engine::Scene::createWithPhysics(app);
  scene->physicsWorld()->setGravity({0, 0});
  // The walls stand on the visible area's edges. Pressed hard enough (balls stacked against a
  // wall at a strong tilt) a ball can still be squeezed past a wall's middle, and the wall
  // would then push it out for good: the world puts it back.
  scene->physicsWorld()->keepDiscsWithin({app.visibleOrigin().x, app.visibleOrigin().y,
                                          app.visibleSize().width, app.visibleSize().height});
  return buildScreenIn<LevelRoom>(std::move(scene), game, name, *record);
}

}  // namespace roomcode
