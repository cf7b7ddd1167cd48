#include "game/app/navigation.h"

#include "game/app/game_scene.h"
#include "game/levels/level_screens.h"
#include "game/screens/coming_scene.h"
#include "game/screens/level_scene.h"
#include "game/screens/main_menu_scene.h"
#include "game/screens/splash_scene.h"

namespace roomcode {

std::unique_ptr<engine::Scene> createScreen(ScreenId screen) {
  switch (screen.kind) {
    case ScreenId::Kind::Splash:
      return SplashScene::createScene();
    case ScreenId::Kind::MainMenu:
      return MainMenuScene::createScene();
    case ScreenId::Kind::LevelSelect:
      return LevelScene::createScene();
    case ScreenId::Kind::Level:
      return createLevelScreen(screen.levelNumber);
    case ScreenId::Kind::Coming:
      return ComingScene::createScene();
  }
  return engine::Scene::create();
}

void goTo(ScreenId screen, double fadeSeconds) { replaceScreen(createScreen(screen), fadeSeconds); }

ScreenId afterLevel(int level) {
  return level >= GameScene::kLastLevel ? ScreenId::coming() : ScreenId::level(level + 1);
}

}  // namespace roomcode
