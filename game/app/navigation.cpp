#include "game/app/navigation.h"

#include "game/app/game_scene.h"
#include "game/levels/level_screens.h"
#include "game/levels/room_pictures.h"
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

void prefetchScreen(ScreenId screen) {
  engine::TextureCache& textures = engine::App::current().textures();
  switch (screen.kind) {
    case ScreenId::Kind::LevelSelect:
      for (std::string_view picture :
           {LevelScene::kPagePicture, LevelScene::kLockPicture, LevelScene::kUnlockPicture}) {
        textures.prefetch(picture);
      }
      return;
    case ScreenId::Kind::Level:
      prefetchRoomPictures(screen.levelNumber);
      return;
    case ScreenId::Kind::Coming:
      textures.prefetch(ComingScene::kPicture);
      return;
    case ScreenId::Kind::Splash:
    case ScreenId::Kind::MainMenu:
      return;  // the splash is the first screen; the menu's pictures load behind the splash
  }
}

void goTo(ScreenId screen, double fadeSeconds) { replaceScreen(createScreen(screen), fadeSeconds); }

ScreenId afterLevel(int level) {
  return level >= GameScene::kLastLevel ? ScreenId::coming() : ScreenId::level(level + 1);
}

}  // namespace roomcode
