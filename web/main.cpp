// roomcode in a web page: the game on the SDL backend built for the browser. The browser runs
// the frame loop; the progress folder lives in the browser's own storage (progress.js).

#include <emscripten.h>

#include <memory>

#include "engine/app.h"
#include "engine/backend/sdl/mixer_sound_player.h"
#include "engine/backend/sdl/sdl_backend.h"
#include "engine/frame_driver.h"
#include "engine/host_calls.h"
#include "engine/key_value_store.h"
#include "engine/log.h"
#include "engine/platform/posix/posix_store_files.h"
#include "engine/scene.h"
#include "game/host/desktop_host.h"
#include "game/start.h"

namespace {

// progress.js mounts the browser's storage here; the page's asset package puts the pictures and
// fonts there (the denser sets beside it, at /assets@2x and /assets@3x).
constexpr const char* kProgressFolder = "/progress";
constexpr const char* kAssetFolder = "/assets";

EM_JS(void, persistProgress, (), { persistProgressFolder(); });

// The density of the one asset package the page loaded (shell.html).
EM_JS(int, pageAssetDensity, (), { return Module.assetDensity || 1; });

// Tells the page which screen takes input (none during a fade) and how far the game's clock
// has gone, for whoever drives the page from outside, such as the browser test. The game never
// reads it back.
EM_JS(void, publishState, (const char* screen, double gameTime),
      { Module.gameState = {screen : UTF8ToString(screen), gameTime : gameTime}; });

void ignoreClosing() { engine::log::debug("host", "a page cannot close itself; the game stays"); }

struct WebGame {
  std::unique_ptr<engine::SdlBackend> backend = engine::makeSdlBackend();
  engine::KeyValueStore store{engine::posix::storeFiles(), kProgressFolder};
  std::unique_ptr<engine::TableHostCalls> host =
      roomcode::makeDesktopHost(roomcode::DesktopHostKind::Full, ignoreClosing);
  // The browser lets the page's audio start only with the first touch; until then the
  // effects are mixed and not heard.
  std::unique_ptr<engine::SoundPlayer> sound =
      engine::makeMixerSoundPlayer(kAssetFolder, engine::AudioDriver::System);
  std::unique_ptr<engine::App> app;
  std::unique_ptr<engine::FrameDriver> driver;
};

void publish(const engine::App& app) {
  const engine::Scene* running = app.runningScene();
  const bool takesInput = running != nullptr && !app.isFading();
  publishState(takesInput ? running->name().c_str() : "", app.gameTime());
}

// The browser calls back on every refresh of the display, which may come 120 times a second
// or more, or far fewer on a slow phone; the driver steps the frames of 1/60 s that the clock
// says are due, so the game keeps its own speed on any display.
void onDisplayRefresh(void* data) {
  WebGame& game = *static_cast<WebGame*>(data);
  if (!game.driver->turn()) {
    emscripten_cancel_main_loop();
    return;
  }
  publish(*game.app);
}

}  // namespace

int main() {
  // The frame loop outlives main, so the game must too.
  static WebGame game;
  game.store.setOnSaved(persistProgress);
  roomcode::StartFailure failure = roomcode::StartFailure::None;
  game.app = roomcode::startGame({game.backend->renderer(), game.backend->platform(), game.store,
                                  *game.host, kAssetFolder, *game.sound,
                                  /*muted=*/false, pageAssetDensity()},
                                 &failure);
  if (!game.app) {
    engine::log::error(failure == roomcode::StartFailure::NoView
                           ? "roomcode: cannot draw on the page"
                           : "roomcode: the game could not start");
    return 1;
  }
  game.driver = std::make_unique<engine::FrameDriver>(
      *game.app, engine::FrameDriverOptions{.pacing = engine::Pacing::RealTime});
  emscripten_set_main_loop_arg(onDisplayRefresh, &game, 0, EM_TRUE);
  return 0;
}
