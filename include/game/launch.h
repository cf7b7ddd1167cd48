#pragma once
// The services every entry point (the desktop program, the web page, the phone) wires the same
// way around startGame: the store in the data folder, saving in the background; the desktop's
// host where the platform has none of its own; the mixer's sound player; the density. Each
// entry gives only what differs.

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "engine/app.h"
#include "engine/backend/sdl/mixer_sound_player.h"
#include "engine/host.h"
#include "engine/key_value_store.h"
#include "game/host/desktop_host.h"
#include "game/start.h"

namespace roomcode {

struct Launch {
  engine::Renderer& renderer;
  engine::Platform& platform;
  std::string dataFolder;     // where the store keeps the progress; empty keeps it in memory
  std::string assetRoot;      // empty: asset paths are read as they are (the phone's package)
  std::string language = "";  // this run's only; empty: the player's own
  engine::AudioDriver audio = engine::AudioDriver::System;
  // The platform's own host (the phone's activity); null for the desktop host of hostKind.
  engine::Host* host = nullptr;
  DesktopHostKind hostKind = DesktopHostKind::Full;
  // What the desktop host's device has of a phone's (a page on a phone: a touch screen, a
  // vibrator).
  HostDevice device = {};
  // What the desktop host's closeApp does; null ends the game's loop.
  std::function<void()> onCloseRequest = nullptr;
  bool muted = false;
  int density = 1;
  // A save's syncs to the disk on a thread of their own (a page has no threads to spare).
  bool saveInBackground = true;
  // After each save of the store (the page writes its storage back).
  std::function<void()> onSaved = nullptr;
  std::vector<std::string> packs = {};  // the packs to play by folder name; empty: every one
};

// A started game with the services it runs on, which go after it.
class LaunchedGame {
 public:
  // Null when the game could not start; *failure says why.
  static std::unique_ptr<LaunchedGame> start(const Launch& launch, StartFailure* failure);
  // start in steps, with the same launch, for a page that gives the browser its turn between
  // them: openGameView, then makeGameOn, then the game's own start (Game::start).
  static std::unique_ptr<LaunchedGame> openView(const Launch& launch, StartFailure* failure);
  Game& makeGameOnView(const Launch& launch);

  explicit LaunchedGame(const Launch& launch);
  LaunchedGame(const LaunchedGame&) = delete;
  LaunchedGame& operator=(const LaunchedGame&) = delete;

  engine::App& app() { return *app_; }
  engine::KeyValueStore& store() { return store_; }

 private:
  GameServices services(const Launch& launch);

  // Declared in this order so that they go in the reverse one: the app before the sound
  // player, the host and the store it uses.
  engine::KeyValueStore store_;
  std::unique_ptr<engine::Host> desktopHost_;
  std::unique_ptr<engine::SoundPlayer> sound_;
  std::unique_ptr<engine::App> app_;
};

}  // namespace roomcode
