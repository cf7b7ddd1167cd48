#include "game/start.h"

#include "game/app/game_application.h"

namespace roomcode {

std::unique_ptr<engine::App> startGame(const GameServices& services, StartFailure* failure) {
  auto app = std::make_unique<engine::App>(
      engine::AppServices{services.renderer, services.platform, services.store, services.host,
                          services.assetRoot, services.sound, services.density});
  if (services.muted) app->sounds().setOn(false);
  if (app->openView("Room Code", static_cast<int>(GameApplication::kDesignWidth),
                    static_cast<int>(GameApplication::kDesignHeight)) == nullptr) {
    if (failure) *failure = StartFailure::NoView;
    return nullptr;
  }
  if (!app->launch(roomcodeAppInit())) {
    if (failure) *failure = StartFailure::NotLaunched;
    return nullptr;
  }
  if (failure) *failure = StartFailure::None;
  return app;
}

void closeRunningGame() {
  if (engine::App* app = engine::App::currentOrNull()) app->end();
}

}  // namespace roomcode
