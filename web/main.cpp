// roomcode in a web page: the game on the SDL backend built for the browser. The browser runs
// the frame loop; the progress folder lives in the browser's own storage (progress.js).

#include <emscripten.h>

#include <array>
#include <memory>
#include <string>

#include "engine/app.h"
#include "engine/backend/sdl/sdl_backend.h"
#include "engine/backend/sdl/sdl_log.h"
#include "engine/frame_driver.h"
#include "engine/host.h"
#include "engine/log.h"
#include "engine/scene.h"
#include "game/app/game.h"
#include "game/app/language.h"
#include "game/launch.h"
#include "game/screens/splash_scene.h"
#include "game/start.h"

namespace {

// progress.js mounts the browser's storage here; the page's asset package puts the pictures and
// fonts there (the denser sets beside it, at /assets@2x and /assets@3x).
constexpr const char* kProgressFolder = "/progress";
constexpr const char* kAssetFolder = "/assets";

EM_JS(void, persistProgress, (), { persistProgressFolder(); });

// The page's own note (shell.html), written in English there.
constexpr const char* kMotionNote =
    "Tilting the phone needs its motion sensor: allow motion access for this page in the "
    "browser's settings.";

EM_JS(void, setMotionNote, (const char* text), {
  var note = document.getElementById('motion-note');
  if (note) note.textContent = UTF8ToString(text);
});

// The density of the one asset package the page loaded (shell.html).
EM_JS(int, pageAssetDensity, (), { return Module.assetDensity || 1; });

// Tells the page which screen takes input (none during a fade), how far the game's clock has
// gone, for whoever drives the page from outside, such as the browser test, and whether a room
// waits for its pictures, for which the page shows its loading bar. The game never reads it
// back.
EM_JS(void, publishState, (const char* screen, double gameTime, int awaitingFiles), {
  Module.gameState = {
    screen : UTF8ToString(screen),
    gameTime : gameTime,
    awaitingFiles : awaitingFiles != 0
  };
});

// A page on a phone or a tablet is tilted; one on a computer takes the arrow keys.
EM_JS(int, pageHasTouchScreen, (), { return navigator.maxTouchPoints > 0 ? 1 : 0; });

// The browser's vibrator, where it has one (a phone's browser, mostly). Its patterns start with
// a pulse: on, off, on, in milliseconds.
EM_JS(int, pageCanVibrate, (), { return 'vibrate' in navigator ? 1 : 0; });
EM_JS(void, vibratePage, (const char* pattern),
      { navigator.vibrate(JSON.parse(UTF8ToString(pattern))); });

void vibrate(engine::HostRequest vibration) {
  switch (vibration) {
    case engine::HostRequest::VibrateWrong:
      vibratePage("[50, 100, 50]");
      return;
    case engine::HostRequest::VibrateOpen:
      vibratePage("[150]");
      return;
    default:
      vibratePage("[8]");
  }
}

roomcode::HostDevice pageDevice() {
  roomcode::HostDevice device{.arrowKeysTilt = pageHasTouchScreen() == 0};
  if (pageCanVibrate() != 0) device.vibrate = vibrate;
  return device;
}

void ignoreClosing() { engine::log::debug("host", "a page cannot close itself; the game stays"); }

struct WebGame {
  // First, so that whatever is made after it reports to the page's console.
  engine::log::ScopedSink console{engine::sdlLogSink()};
  std::unique_ptr<engine::SdlBackend> backend = engine::makeSdlBackend();
  std::unique_ptr<roomcode::Launch> launch;  // kept for the second step of the start
  std::unique_ptr<roomcode::LaunchedGame> launched;
  std::unique_ptr<engine::FrameDriver> driver;
};

void publish(engine::App& app) {
  const engine::Scene* running = app.runningScene();
  const bool takesInput = running != nullptr && !app.isFading();
  publishState(takesInput ? running->name().c_str() : "", app.gameTime(),
               roomcode::gameOf(app).awaitsFiles() ? 1 : 0);
}

// A page at rest asks the browser for no refreshes: until `seconds` have passed, or until the
// player touches, moves the pointer, presses a key, tilts the phone or the page changes size or
// comes back into view, when wakeFromRest() asks for them again. SDL hears the input itself,
// and the next refresh's turn takes it after the frames that fell due meanwhile.
EM_JS(void, restPage, (double seconds), {
  if (!Module.roomcodeRest) {
    var wake = function() {
      if (!Module.roomcodeRest.resting) return;
      Module.roomcodeRest.resting = false;
      clearTimeout(Module.roomcodeRest.timer);
      _wakeFromRest(1);
    };
    Module.roomcodeRest = {resting : false, timer : 0};
    [
      'pointerdown', 'pointermove', 'pointerup', 'touchstart', 'touchmove', 'touchend', 'keydown',
      'keyup', 'wheel', 'resize', 'focus', 'devicemotion'
    ]
        .forEach(function(type) {
          window.addEventListener(type, wake, {capture : true, passive : true});
        });
    document.addEventListener('visibilitychange', wake);
  }
  Module.roomcodeRest.resting = true;
  Module.roomcodeRest.timer = setTimeout(
      function() {
        Module.roomcodeRest.resting = false;
        _wakeFromRest(0);
      },
      seconds * 1000);
});

// A language's own pictures and fonts come in a package of their own, which the page fetches
// when asked (shell.html); the shared ones are shown until filesArrived.
EM_JS(void, fetchLanguagePackage, (const char* code),
      { Module.fetchLanguage(UTF8ToString(code)); });

std::string askedLanguage{roomcode::kEnglish};  // English is in the package the page starts on

void askForLanguagePackage(engine::App& app) {
  const std::string& speaking = roomcode::gameOf(app).language();
  if (speaking == askedLanguage) return;
  askedLanguage = speaking;
  if (speaking != roomcode::kEnglish) fetchLanguagePackage(speaking.c_str());
}

WebGame* runningGame = nullptr;  // for filesArrived

// The browser calls back on every refresh of the display, which may come 120 times a second
// or more, or far fewer on a slow phone; the driver steps the frames of 1/60 s that the clock
// says are due, so the game keeps its own speed on any display. When nothing is due for a
// while (an idle menu), the page rests instead, and costs the phone nothing.
WebGame* restingGame = nullptr;  // the game whose page rests, for wakeFromRest

// About one background of the densest set: uploading it is all a slow phone's task can take.
constexpr std::size_t kTexturePixelsATask = std::size_t{1440} * 2400;

// The textures of pictures a frame loaded and did not draw yet, made in a task of their own
// before the next frame: a screen built at the middle of a fade (the menu after the splash)
// is first drawn some frames later, and that frame made all of its backgrounds' textures.
void makeTexturesBetweenFrames(void* data) {
  static_cast<WebGame*>(data)->backend->makeWaitingTextures(kTexturePixelsATask);
}

void onDisplayRefresh(void* data) {
  WebGame& game = *static_cast<WebGame*>(data);
  if (!game.driver->turn()) {
    emscripten_cancel_main_loop();
    return;
  }
  emscripten_async_call(makeTexturesBetweenFrames, &game, 0);
  publish(game.launched->app());
  askForLanguagePackage(game.launched->app());
  const double rest = game.driver->restAhead();
  if (rest > 0.0) {
    restingGame = &game;
    emscripten_pause_main_loop();
    restPage(rest);
  }
}

// The pictures the page decoded ahead, or is decoding, and the game has not taken
// (web/pictures.js): how many, and the file of the index-th.
EM_JS(int, picturesDecodedAhead, (),
      { return Module.roomcodePictures ? Module.roomcodePictures.decodingAhead().length : 0; });
EM_JS(void, pictureDecodedAhead, (int index, char* file, int size),
      { stringToUTF8(Module.roomcodePictures.decodingAhead()[index], file, size); });

// The first screen's textures, a task each, and then the frames: its first frame would have
// made them all at once.
void makeStartTextures(void* data) {
  WebGame& game = *static_cast<WebGame*>(data);
  if (game.backend->makeWaitingTextures(kTexturePixelsATask)) {
    emscripten_async_call(makeStartTextures, &game, 0);
    return;
  }
  game.driver = std::make_unique<engine::FrameDriver>(
      game.launched->app(), engine::FrameDriverOptions{.pacing = engine::Pacing::RealTime});
  emscripten_set_main_loop_arg(onDisplayRefresh, &game, 0, EM_FALSE);
}

// The splash's pictures, which the page decoded before the start, go into the game's memory a
// task each, asked for here ahead of the screen that takes them; the splash comes after them.
// From the last, since each one asked for leaves the page's list.
void askForPicturesDecodedAhead(engine::Renderer& renderer) {
  std::array<char, 1024> file{};
  for (int index = picturesDecodedAhead() - 1; index >= 0; --index) {
    pictureDecodedAhead(index, file.data(), static_cast<int>(file.size()));
    renderer.prefetchTexture(file.data());
  }
}

// The rest of the start comes in tasks of its own after the one that opened the view, so that
// the browser gets its turn between them: on a slow phone the view, the packs, the language and
// the splash's pictures together held the page for longer than a tap may wait.

// Last, the splash, which takes the pictures decoded before it, and then its textures.
void runSplash(void* data) {
  WebGame& game = *static_cast<WebGame*>(data);
  roomcode::Game& started = roomcode::gameOf(game.launched->app());
  started.runFirstScreen();
  setMotionNote(roomcode::text(started, kMotionNote).c_str());
  // The rooms' pictures and the language's own come after the first frame (shell.html).
  started.setFilesComeLater(true);
  runningGame = &game;
  emscripten_async_call(makeStartTextures, &game, 0);
}

// The splash's pictures that the page did not decode (its PNGs), a task each.
void decodeSplashPictures(void* data) {
  WebGame& game = *static_cast<WebGame*>(data);
  emscripten_async_call(game.backend->decodeWaitingPicture() ? decodeSplashPictures : runSplash,
                        &game, 0);
}

void prepareGame(void* data) {
  WebGame& game = *static_cast<WebGame*>(data);
  roomcode::Game& started = roomcode::gameOf(game.launched->app());
  started.prepareToStart();
  roomcode::SplashScene::prefetchPictures(started);
  emscripten_async_call(decodeSplashPictures, &game, 0);
}

void makeGame(void* data) {
  WebGame& game = *static_cast<WebGame*>(data);
  askForPicturesDecodedAhead(game.backend->renderer());
  game.launched->makeGameOnView(*game.launch);
  emscripten_async_call(prepareGame, &game, 0);
}

void openView(void* data) {
  WebGame& game = *static_cast<WebGame*>(data);
  roomcode::StartFailure failure = roomcode::StartFailure::None;
  game.launched = roomcode::LaunchedGame::openView(*game.launch, &failure);
  if (!game.launched) {
    engine::log::error(failure == roomcode::StartFailure::NoView
                           ? "roomcode: cannot draw on the page"
                           : "roomcode: the game could not start");
    return;
  }
  emscripten_async_call(makeGame, &game, 0);
}

}  // namespace

// Called by the page (restPage) when its rest is over, early where input ended it.
extern "C" EMSCRIPTEN_KEEPALIVE void wakeFromRest(int byInput) {
  if (byInput != 0) restingGame->driver->endRestForInput();
  emscripten_resume_main_loop();
}

// Called by the page when a package fetched after the start has filled the file system.
extern "C" EMSCRIPTEN_KEEPALIVE void filesArrived() {
  roomcode::gameOf(runningGame->launched->app()).filesArrived();
  // The menu's pictures, which the page decodes ahead once their package has come, each copied
  // in a task of its own before the menu takes them: the menu's scenery, asked for by no screen
  // before its file was there, was copied in the task that built the menu.
  askForPicturesDecodedAhead(runningGame->backend->renderer());
}

int main() {
  // The frame loop outlives main, so the game must too.
  static WebGame game;
  // The browser lets the page's audio start only with the first touch; until then the effects
  // are mixed and not heard.
  game.launch =
      std::make_unique<roomcode::Launch>(roomcode::Launch{.renderer = game.backend->renderer(),
                                                          .platform = game.backend->platform(),
                                                          .dataFolder = kProgressFolder,
                                                          .assetRoot = kAssetFolder,
                                                          .device = pageDevice(),
                                                          .onCloseRequest = ignoreClosing,
                                                          .density = pageAssetDensity(),
                                                          .saveInBackground = false,
                                                          .onSaved = persistProgress});
  game.backend->openWindowAhead(roomcode::kWindowTitle,
                                static_cast<int>(roomcode::Game::kDesignWidth),
                                static_cast<int>(roomcode::Game::kDesignHeight));
  emscripten_async_call(openView, &game, 0);
  return 0;
}
