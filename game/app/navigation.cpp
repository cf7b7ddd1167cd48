#include "game/app/navigation.h"

#include "engine/texture_cache.h"
#include "game/app/game.h"
#include "game/app/screen.h"
#include "game/levels/data/catalogue.h"
#include "game/levels/level_screens.h"
#include "game/levels/room_pictures.h"
#include "game/screens/coming_scene.h"
#include "game/screens/level_scene.h"
#include "game/screens/main_menu_scene.h"
#include "game/screens/splash_scene.h"

namespace roomcode {

std::unique_ptr<engine::Scene> createScreen(Game& game, ScreenId screen) {
  switch (screen.kind) {
    case ScreenId::Kind::Splash:
      return SplashScene::createScene(game);
    case ScreenId::Kind::MainMenu:
      return MainMenuScene::createScene(game);
    case ScreenId::Kind::LevelSelect:
      return LevelScene::createScene(game);
    case ScreenId::Kind::Level:
      return createLevelScreen(game, screen.levelNumber);
    case ScreenId::Kind::Coming:
      return ComingScene::createScene(game);
  }
  return engine::Scene::create(game.app());
}

void prefetchScreen(Game& game, ScreenId screen) {
  engine::TextureCache& textures = game.textures();
  switch (screen.kind) {
    case ScreenId::Kind::LevelSelect:
      for (std::string_view picture :
           {LevelScene::kPagePicture, LevelScene::kLockPicture, LevelScene::kUnlockPicture}) {
        textures.prefetch(picture);
      }
      prefetchScenery(game.app(), LevelScene::kPagePicture);
      return;
    case ScreenId::Kind::Level:
      prefetchRoomPictures(game, screen.levelNumber);
      return;
    case ScreenId::Kind::Coming:
      textures.prefetch(ComingScene::kPicture);
      prefetchScenery(game.app(), ComingScene::kPicture);
      return;
    case ScreenId::Kind::Splash:
    case ScreenId::Kind::MainMenu:
      return;  // the splash is the first screen; the menu's pictures load behind the splash
  }
}

namespace {

// A room's pictures come together (in one package on a web page), so its background stands for
// them all; the other screens' files are there from the start.
bool filesThere(const Game& game, ScreenId screen) {
  if (screen.kind != ScreenId::Kind::Level || !game.filesComeLater()) return true;
  const LevelSpec* record = game.rooms().record(screen.levelNumber);
  return record == nullptr || game.textures().hasFile(record->background);
}

}  // namespace

// A room built before its pictures have come would show blank shapes of no size, so it waits.
void goTo(Game& game, ScreenId screen, double fadeSeconds) {
  if (!filesThere(game, screen)) {
    game.awaitFiles([&game, screen, fadeSeconds] { goTo(game, screen, fadeSeconds); });
    return;
  }
  game.awaitFiles({});
  replaceScreen(game.app(), createScreen(game, screen), fadeSeconds);
}

ScreenId afterLevel(const Game& game, int level) {
  return level >= game.progress().lastLevel() ? ScreenId::coming() : ScreenId::level(level + 1);
}

}  // namespace roomcode
