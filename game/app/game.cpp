/*
 * Sets up the view, frame interval, switches and language, then runs the splash screen; that order
 * means the first screen is built with all of them in place. A screen change that had to wait for
 * files is resumed from here once they arrive. The remaining calls stop and restart the frame loop
 * around the background and hold a new scene until saves are done.
 */
#include "game/app/game.h"

#include <utility>

#include "engine/bitmap_font.h"
#include "engine/key_value_store.h"
#include "engine/log.h"
#include "engine/texture_cache.h"
#include "engine/view.h"
#include "game/app/language.h"
#include "game/app/navigation.h"
#include "game/app/sound_effects.h"
#include "game/app/vibrations.h"

namespace roomcode {

Game::Game(engine::App& app, Catalogue rooms)
    : app_(app), rooms_(std::move(rooms)), progress_(app.store(), rooms_.levelCount()) {}

void Game::start() {
  prepareToStart();
  runFirstScreen();
}

void Game::prepareToStart() {
  engine::log::debug("game", "starts");
  engine::View& view = *app_.view();
  view.setDesignResolution({kDesignWidth, kDesignHeight},
                           engine::ResolutionPolicy::ExactFitOrLetterbox);
  view.setBarColor(kBarColor);
  app_.setFrameInterval(kFrameInterval);
  sound::applyStoredSwitch(*this);
  vibration::findDeviceAndApplyStoredSwitch(*this);
  // A language given for this run wins over the stored one, and use does not save it.
  language::use(*this, runLanguage_.empty() ? language::stored(*this) : runLanguage_);
}

void Game::runFirstScreen() { app_.runWithScene(createScreen(*this, ScreenId::splash())); }

// Textures and fonts are refreshed first, since the waiting function is goTo's, which looks for
// its picture again. That call may set or clear the waiting function, so it is moved out of the
// member before it runs.
void Game::filesArrived() {
  textures().readArrivedFiles();
  fonts().forgetAll();
  if (std::function<void()> open = std::exchange(awaitedScreen_, {})) open();
}

void Game::enterBackground() { app_.stopAnimation(); }

void Game::enterForeground() { app_.startAnimation(); }

void Game::sceneWillShow() { app_.store().waitUntilSaved(); }

}  // namespace roomcode
