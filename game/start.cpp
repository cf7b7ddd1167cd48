#include "game/start.h"

#include <cassert>

#include "game/app/game.h"

namespace roomcode {

std::unique_ptr<engine::App> startGame(const GameServices& services, StartFailure* failure) {
  auto app = std::make_unique<engine::App>(
      engine::AppServices{services.renderer, services.platform, services.store, services.host,
                          services.assetRoot, services.sound, services.density});
  if (services.muted) app->sounds().setOn(false);
  if (app->openView("Room Code", static_cast<int>(Game::kDesignWidth),
                    static_cast<int>(Game::kDesignHeight)) == nullptr) {
    if (failure) *failure = StartFailure::NoView;
    return nullptr;
  }
  auto game = std::make_unique<Game>(*app);
  Game& started = *game;
  started.setRunLanguage(services.language);
  app->setClient(std::move(game));
  started.start();
  if (failure) *failure = StartFailure::None;
  return app;
}

Game& gameOf(engine::App& app) {
  auto* game = dynamic_cast<Game*>(app.client());
  assert(game != nullptr && "gameOf: this app was not made by startGame.");
  return *game;
}

}  // namespace roomcode
