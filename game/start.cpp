/*
 * Brings the game up in two stages, which startGame runs in order: openGameView makes the engine
 * app and opens its window, then makeGameOn loads the catalogue and gives the app its Game.
 * Failure to open the window ends the start with a null app, whereas pack faults are only logged.
 */
#include "game/start.h"

#include <cassert>

#include "engine/log.h"
#include "game/app/game.h"
#include "game/levels/packs.h"

namespace roomcode {

std::unique_ptr<engine::App> startGame(const GameServices& services, StartFailure* failure) {
  std::unique_ptr<engine::App> app = openGameView(services, failure);
  if (!app) return nullptr;
  makeGameOn(*app, services).start();
  app->readyFirstFrame();
  return app;
}

std::unique_ptr<engine::App> openGameView(const GameServices& services, StartFailure* failure) {
  auto app = std::make_unique<engine::App>(
      engine::AppServices{services.renderer, services.platform, services.store, services.host,
                          services.assetRoot, services.sound, services.density});
  if (services.muted) app->sounds().setOn(false);
  if (app->openView(kWindowTitle, static_cast<int>(Game::kDesignWidth),
                    static_cast<int>(Game::kDesignHeight)) == nullptr) {
    if (failure) *failure = StartFailure::NoView;
    return nullptr;
  }
  // Written on success too, so a caller that passes failure need not set it beforehand.
  if (failure) *failure = StartFailure::None;
  return app;
}

Game& makeGameOn(engine::App& app, const GameServices& services) {
  // A damaged pack is named and left out; the others play.
  std::vector<std::string> faults;
  Catalogue catalogue =
      loadCatalogue(services.platform, services.assetRoot, services.packs, faults);
  for (const std::string& fault : faults) engine::log::error(fault);
  auto game = std::make_unique<Game>(app, std::move(catalogue));
  // Taken before the move below: the app then owns the Game, and the returned reference is good
  // only while it does.
  Game& started = *game;
  started.setRunLanguage(services.language);
  app.setClient(std::move(game));
  return started;
}

Game& gameOf(engine::App& app) {
  auto* game = dynamic_cast<Game*>(app.client());
  assert(game != nullptr && "gameOf: this app was not made by startGame.");
  return *game;
}

}  // namespace roomcode
