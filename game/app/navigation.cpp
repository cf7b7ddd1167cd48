#include "game/app/navigation.h"

#include "engine/bitmap_font.h"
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
      for (std::string_view picture : {LevelScene::kPagePicture, LevelScene::kLockPicture,
                                       LevelScene::kUnlockPicture, LevelScene::kPageDot}) {
        textures.prefetch(picture);
      }
      prefetchScenery(game.app(), LevelScene::kPagePicture);
      game.app().fonts().prefetch(LevelScene::kNumberFont);
      return;
    case ScreenId::Kind::Level:
      prefetchRoomPictures(game, screen.levelNumber);
      return;
    case ScreenId::Kind::Coming:
      textures.prefetch(ComingScene::kPicture);
      prefetchScenery(game.app(), ComingScene::kPicture);
      return;
    case ScreenId::Kind::MainMenu:
      // A page decodes the menu's pictures itself before the game starts.
      if (!game.filesComeLater()) MainMenuScene::prefetchPictures(game);
      return;
    case ScreenId::Kind::Splash:
      return;  // the first screen
  }
}

namespace {

// The files that may come after the start come in packages (on a web page): the splash's are
// there from the start; the menu's and level select's come together, soon after, and each room's
// and the last screen's with the rooms'. One picture of each screen stands for its package.
std::string_view pictureStandingFor(const Game& game, ScreenId screen) {
  switch (screen.kind) {
    case ScreenId::Kind::MainMenu:
      return MainMenuScene::kBackground;
    case ScreenId::Kind::LevelSelect:
      return LevelScene::kLockPicture;
    case ScreenId::Kind::Coming:
      return ComingScene::kPicture;
    case ScreenId::Kind::Level: {
      const LevelSpec* record = game.rooms().record(screen.levelNumber);
      return record == nullptr ? std::string_view{} : std::string_view{record->background};
    }
    case ScreenId::Kind::Splash:
      return {};
  }
  return {};
}

bool filesThere(const Game& game, ScreenId screen) {
  if (!game.filesComeLater()) return true;
  const std::string_view picture = pictureStandingFor(game, screen);
  return picture.empty() || game.textures().hasFile(picture);
}

}  // namespace

// A screen built before its pictures have come would show blank shapes of no size, so it waits.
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
