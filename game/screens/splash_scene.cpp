#include "game/screens/splash_scene.h"

#include "engine/actions.h"
#include "engine/texture_cache.h"
#include "game/app/game.h"
#include "game/app/navigation.h"
#include "game/app/screen.h"
#include "game/app/sound_effects.h"

namespace roomcode {

namespace {
constexpr std::string_view kBackground = "Image/lvlbg.jpg";
constexpr std::string_view kEmblem = "Image/lode.png";
}  // namespace

const std::array<std::string_view, SplashScene::kLetterCount> SplashScene::loadingarray = {
    "Image/L.png", "Image/O.png", "Image/A.png", "Image/D.png",
    "Image/I.png", "Image/N.png", "Image/G.png"};

std::unique_ptr<engine::Scene> SplashScene::createScene(Game& game) {
  return buildScreen<SplashScene>(game, kScreenName);
}

void SplashScene::prefetchPictures(Game& game) {
  engine::TextureCache& textures = game.textures();
  textures.prefetch(kBackground);
  prefetchScenery(game.app(), kBackground);
  textures.prefetch(kEmblem);
  for (std::string_view letter : loadingarray) textures.prefetch(letter);
}

bool SplashScene::init() {
  auto background = engine::Sprite::create(game_.textures(), std::string(kBackground));
  background->setPosition(visiblePoint(*app(), 0.5f, 0.5f));
  addChild(std::move(background), 0);
  addScenery(*this, kBackground);
  auto emblem = engine::Sprite::create(game_.textures(), std::string(kEmblem));
  emblem->setPosition(visiblePoint(*app(), 0.5f, 0.7f));
  addChild(std::move(emblem), 0);

  const engine::Size visible = app()->visibleSize();
  for (int i = 0; i < kLetterCount; ++i) addLetter(i, visible);
  // The letters travel together and first reach their places three quarters of an elastic
  // period into the move, before they spring back and settle: that is when they land.
  scheduleOnce([this] { sound::play(game_, sound::kLettersLand); },
               kLetterSeconds * 0.75 * static_cast<double>(kLetterElasticPeriod));

  scheduleOnce([this] { goTo(game_, ScreenId::mainMenu(), kFadeToMenuSeconds); }, kHandOverSeconds);
  prefetchScreen(game_, ScreenId::mainMenu());
  return true;
}

// Letter i starts on the bottom edge, 0.05 W × i right of x = 30, and ends 240 up, 70 × i
// right of x = 30: the further right a letter ends, the further it travels.
void SplashScene::addLetter(int index, engine::Size visible) {
  const double halfWidth = 0.5 * visible.width;
  const double startX = 30.0 + 0.1 * index * halfWidth;
  const double travelX = 0.1 * index * (700.0 - halfWidth);

  engine::Sprite* letter =
      addChild(engine::Sprite::create(game_.textures(), std::string(loadingarray[index])), 2);
  letters[index] = letter;
  letter->setPosition(static_cast<float>(startX), 0.0f);
  letter->runAction(engine::ElasticOut::create(
      engine::MoveBy::create(kLetterSeconds, {static_cast<float>(travelX), 240.0f}),
      kLetterElasticPeriod));
  letter->setScale(kLetterStartScale);
  letter->runAction(engine::ScaleTo::create(kLetterSeconds, 1.0f));
}

}  // namespace roomcode
