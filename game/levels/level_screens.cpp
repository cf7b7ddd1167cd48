#include "game/levels/level_screens.h"

#include <string>

#include "engine/bitmap_label.h"
#include "engine/sprite.h"
#include "game/app/screen.h"
#include "game/levels/data/catalogue.h"
#include "game/levels/level_room.h"
#include "game/screens/level_scene.h"

namespace roomcode {
namespace {

// Stands in for the levels whose records are not in the catalogue yet: the empty room with the
// level's number, and the back key to level select, so the game can be played up to there.
class LevelStandIn : public engine::Layer {
 public:
  explicit LevelStandIn(int level) : level_(level) {}

  bool init() override {
    listenForBackKey(*this, [](engine::KeyEvent&) { replaceScreen(LevelScene::createScene()); });
    auto room = engine::Sprite::create("Level1to20/bg1.png");
    room->setPosition(visiblePoint(0.5f, 0.5f));
    addChild(std::move(room), 0);
    auto title = engine::BitmapLabel::create("fonts/hint.fnt", "Level " + std::to_string(level_));
    title->setColor({0, 0, 0});
    title->setScale(0.5f);
    title->setPosition(240, 650);
    addChild(std::move(title), 1);
    return true;
  }

 private:
  int level_;
};

}  // namespace

std::unique_ptr<engine::Scene> createLevelScreen(int level) {
  const std::string name = "Level" + std::to_string(level);
  if (const LevelSpec* spec = levelSpec(level)) return createScreen<LevelRoom>(name, *spec);
  if (level >= 1 && level <= 30) return createScreen<LevelStandIn>(name, level);
  return engine::Scene::create();
}

}  // namespace roomcode
