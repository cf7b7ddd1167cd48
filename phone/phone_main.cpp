#include "phone/phone_main.h"

#include <SDL.h>

#include <memory>
#include <utility>

#include "engine/backend/sdl/mixer_sound_player.h"
#include "engine/backend/sdl/sdl_backend.h"
#include "engine/key_value_store.h"
#include "engine/log.h"
#include "engine/platform/posix/posix_store_files.h"
#include "game/start.h"

namespace roomcode {

int runOnPhone(const PhoneLaunch& launch) {
  // Left to the system, the back key would finish the activity on every screen; the game
  // gives it a meaning of its own on each (the main menu closes the app itself).
  SDL_SetHint(SDL_HINT_ANDROID_TRAP_BACK_BUTTON, "1");
  // Declared in this order so that they go in the reverse one: the app, then the store it
  // writes to, then the backend that holds its pictures and SDL itself.
  std::unique_ptr<engine::SdlBackend> backend = engine::makeSdlBackend();
  // The app's internal storage on the phone.
  engine::KeyValueStore store(engine::posix::storeFiles(),
                              backend->platform().userDataFolder("RoomCode"));
  // A save's syncs to the disk run while the screen fades, not on a frame.
  store.saveInBackground();
  const std::unique_ptr<engine::SoundPlayer> sound =
      engine::makeMixerSoundPlayer(launch.assetRoot, launch.audio);
  std::unique_ptr<engine::App> app = startGame(
      {backend->renderer(), backend->platform(), store, launch.host, launch.assetRoot, *sound},
      nullptr);
  if (!app) {
    engine::log::error("roomcode: the game could not start");
    return 1;
  }
  engine::FrameDriverOptions driving{.pacing = launch.pacing};
  if (launch.afterFrame) driving.afterFrame = [&launch, &app] { launch.afterFrame(*app); };
  engine::FrameDriver(*app, std::move(driving)).run();
  return 0;
}

}  // namespace roomcode
