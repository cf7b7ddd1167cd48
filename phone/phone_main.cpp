#include "phone/phone_main.h"

#include <SDL.h>

#include <memory>
#include <utility>

#include "engine/backend/sdl/sdl_backend.h"
#include "engine/backend/sdl/sdl_log.h"
#include "engine/log.h"
#include "game/launch.h"

namespace roomcode {

int runOnPhone(const PhoneLaunch& launch) {
  // Left to the system, the back key would finish the activity on every screen; the game
  // gives it a meaning of its own on each (the main menu closes the app itself).
  SDL_SetHint(SDL_HINT_ANDROID_TRAP_BACK_BUTTON, "1");
  // Declared in this order so that they go in the reverse one: the game with its store, then
  // the backend that holds its pictures and SDL itself, and last the system log that each of
  // them may still report to.
  const engine::log::ScopedSink systemLog(engine::sdlLogSink());
  std::unique_ptr<engine::SdlBackend> backend = engine::makeSdlBackend();
  // The store lives in the app's internal storage on the phone.
  std::unique_ptr<LaunchedGame> launched =
      LaunchedGame::start({.renderer = backend->renderer(),
                           .platform = backend->platform(),
                           .dataFolder = backend->platform().userDataFolder("RoomCode"),
                           .assetRoot = launch.assetRoot,
                           .audio = launch.audio,
                           .host = &launch.host,
                           // The set follows the screen's pixels per design unit, as the
                           // window's does.
                           .density = 0},
                          nullptr);
  if (!launched) {
    engine::log::error("roomcode: the game could not start");
    return 1;
  }
  engine::App& app = launched->app();
  engine::FrameDriverOptions driving{.pacing = launch.pacing};
  if (launch.afterFrame) driving.afterFrame = [&launch, &app] { launch.afterFrame(app); };
  engine::FrameDriver(app, std::move(driving)).run();
  return 0;
}

}  // namespace roomcode
