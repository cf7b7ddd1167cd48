// roomcode in a web page: the game on the SDL backend built for the browser. The browser runs
// the frame loop; the progress folder lives in the browser's own storage (progress.js).

#include <emscripten.h>

#include <memory>

#include "engine/app.h"
#include "engine/backend/backend.h"
#include "engine/backend/sdl/mixer_sound_player.h"
#include "engine/host_calls.h"
#include "engine/key_value_store.h"
#include "engine/log.h"
#include "engine/scene.h"
#include "game/app/game_application.h"
#include "game/host/desktop_host.h"

namespace {

// progress.js mounts the browser's storage here; --preload-file puts the pictures and fonts there.
constexpr const char* kProgressFolder = "/progress";
constexpr const char* kAssetFolder = "/assets";

EM_JS(void, persistProgress, (), { persistProgressFolder(); });

// Tells the page which screen takes input (none during a fade) and how far the game's clock
// has gone, for whoever drives the page from outside, such as the browser test. The game never
// reads it back.
EM_JS(void, publishState, (const char* screen, double gameTime),
      { Module.gameState = {screen : UTF8ToString(screen), gameTime : gameTime}; });

// The browser calls back on every refresh of the display, which may come 120 times a second
// or more. The game takes one frame of 1/60 s on each call that is due, so it keeps its own
// speed on any display.
class FramePacer {
 public:
  bool isDue(double nowMs, double intervalMs) {
    // The calls of a 60 Hz display come a little early or late; a third of a frame early
    // still counts, and the next one is due a whole interval later.
    if (nowMs + intervalMs / 3.0 < nextDueMs_) return false;
    // After a stall (a hidden tab, a slow machine) start afresh rather than rush through
    // the missed frames, as the desktop's pacing does.
    const bool stalled = nowMs > nextDueMs_ + intervalMs;
    nextDueMs_ = (stalled ? nowMs : nextDueMs_) + intervalMs;
    return true;
  }

 private:
  double nextDueMs_ = 0.0;
};

void ignoreClosing() { engine::log::debug("host", "a page cannot close itself; the game stays"); }

struct WebGame {
  std::unique_ptr<engine::Backend> backend = engine::makeDesktopBackend();
  engine::KeyValueStore store{kProgressFolder};
  std::unique_ptr<engine::TableHostCalls> host =
      roomcode::makeDesktopHost(roomcode::DesktopHostKind::Full, ignoreClosing);
  // The browser lets the page's audio start only with the first touch; until then the
  // effects are mixed and not heard.
  std::unique_ptr<engine::SoundPlayer> sound =
      engine::makeMixerSoundPlayer(kAssetFolder, engine::AudioDriver::System);
  engine::App app{{*backend, store, *host, kAssetFolder, *sound}};
  FramePacer pacer;
};

void publish(const engine::App& app) {
  const engine::Scene* running = app.runningScene();
  const bool takesInput = running != nullptr && !app.isFading();
  publishState(takesInput ? running->name().c_str() : "", app.gameTime());
}

void runFrame(void* data) {
  WebGame& game = *static_cast<WebGame*>(data);
  if (!game.pacer.isDue(emscripten_get_now(), game.app.frameInterval() * 1000.0)) return;
  if (!game.app.runFrame()) {
    emscripten_cancel_main_loop();
    return;
  }
  publish(game.app);
}

}  // namespace

int main() {
  // The frame loop outlives main, so the game must too.
  static WebGame game;
  game.store.setOnSaved(persistProgress);
  if (game.app.openView("Room Code", 480, 800) == nullptr) {
    engine::log::error("roomcode: cannot draw on the page");
    return 1;
  }
  if (!game.app.launch(roomcode::roomcodeAppInit())) {
    engine::log::error("roomcode: the game could not start");
    return 1;
  }
  emscripten_set_main_loop_arg(runFrame, &game, 0, EM_TRUE);
  return 0;
}
