#pragma once
// The one way the game starts, whatever runs it: the desktop program, the web page, the
// phone's entry point, the tests and the benchmarks all give it their services and get back
// the running game's app, its first screen up.

#include <memory>
#include <string>
#include <vector>

#include "engine/app.h"
#include "engine/sound.h"

namespace roomcode {

class Game;

struct GameServices {
  engine::Renderer& renderer;
  engine::Platform& platform;
  engine::KeyValueStore& store;
  engine::Host& host;
  std::string assetRoot;  // empty: asset paths are read as they are (the phone's package)
  engine::SoundPlayer& sound = engine::silentSoundPlayer();
  bool muted = false;         // no sound this run, whatever the game's own switch says
  int density = 1;            // the asset set: 1, 2 or 3, or 0 to follow the view (engine/app.h)
  std::string language = "";  // this run's (game/app/language.h); empty: the player's own
  std::vector<std::string> packs = {};  // the packs to play by folder name; empty: every one
};

// The title of the game's window.
inline constexpr const char* kWindowTitle = "Room Code";

enum class StartFailure {
  None,
  NoView,  // the backend could not open its view (no display for a window)
};

// Builds the app, opens its view (the window, where the backend has one) and starts the game
// on it, its first screen up. On failure returns null and says which step failed in *failure.
std::unique_ptr<engine::App> startGame(const GameServices& services, StartFailure* failure);

// startGame in steps, for a page that gives the browser its turn between them, each a task of
// its own: the app with its view open (null on failure), then the game made on it with its
// packs read, not started yet (Game::start, or its two steps, then starts it).
std::unique_ptr<engine::App> openGameView(const GameServices& services, StartFailure* failure);
Game& makeGameOn(engine::App& app, const GameServices& services);

// The game an app returned by startGame plays.
Game& gameOf(engine::App& app);

}  // namespace roomcode
