#include "game/app/game_application.h"

#include <memory>

#include "engine/log.h"
#include "engine/view.h"
#include "game/app/game_scene.h"
#include "game/app/navigation.h"
#include "game/app/sound_effects.h"
#include "game/app/vibrations.h"

namespace roomcode {
namespace {

std::unique_ptr<GameApplication>& applicationOwner() {
  static std::unique_ptr<GameApplication> owner;
  return owner;
}

}  // namespace

GameApplication& roomcodeAppInit() {
  engine::log::debug("main", "roomcodeAppInit");
  auto& owner = applicationOwner();
  owner.reset();  // the old instance goes before the new one takes its place
  // A run in a process that ran the game before (a phone's relaunched activity) starts as the
  // first one did: the record is 1 until the level-select screen loads it.
  GameScene::bestlevel = 1;
  owner = std::make_unique<GameApplication>();
  return *owner;
}

GameApplication::~GameApplication() = default;

void GameApplication::initContextAttributes() {
  engine::View::setContextAttributes(engine::ContextAttributes{
      .red = 8, .green = 8, .blue = 8, .alpha = 8, .depth = 24, .stencil = 8});
}

bool GameApplication::applicationDidFinishLaunching() {
  engine::App& app = engine::App::current();
  engine::View* view = app.view();
  if (view == nullptr) {
    view = app.openView("My Game", static_cast<int>(kDesignWidth), static_cast<int>(kDesignHeight));
    if (view == nullptr) return false;
  }
  app.setDisplayStats(false);
  view->setDesignResolution({kDesignWidth, kDesignHeight},
                            engine::ResolutionPolicy::ExactFitOrLetterbox);
  view->setBarColor(kBarColor);
  app.setFrameInterval(kFrameInterval);
  sound::applyStoredSwitch();
  vibration::findDeviceAndApplyStoredSwitch();
  app.runWithScene(createScreen(ScreenId::splash()));
  return true;
}

void GameApplication::applicationDidEnterBackground() { engine::App::current().stopAnimation(); }

void GameApplication::applicationWillEnterForeground() { engine::App::current().startAnimation(); }

}  // namespace roomcode
