/*
 * Owns what a running game needs around it: the store, the sound player, a desktop host where none
 * is given, and the app. The constructor builds all but the app; start or openView then passes
 * them on through services and fills app_. If that fails, the whole object is destroyed and the
 * caller gets nullptr.
 */
#include "game/launch.h"

#include "engine/platform/posix/posix_store_files.h"
#include "game/app/screen.h"

namespace roomcode {

LaunchedGame::LaunchedGame(const Launch& launch)
    : store_(engine::posix::storeFiles(), launch.dataFolder),
      sound_(engine::makeMixerSoundPlayer(launch.assetRoot, launch.audio)) {
  // A save's syncs to the disk run while the screen fades, not on a frame.
  if (launch.saveInBackground) store_.saveInBackground();
  if (launch.onSaved) store_.setOnSaved(launch.onSaved);
  // The functions made here capture this and use app_, which is still empty, so they must not be
  // called until start or openView has set it.
  if (launch.host == nullptr) {
    std::function<void()> close = launch.onCloseRequest;
    if (!close) close = [this] { app_->end(); };
    desktopHost_ = makeDesktopHost(
        launch.hostKind, std::move(close),
        [this](std::string_view note) { showNote(*app_, std::string(note)); }, launch.device);
  }
}

// desktopHost_ exists only if the constructor's launch had no host, so the launch passed here must
// agree with that one. This matters for makeGameOnView, which takes a launch of its own.
GameServices LaunchedGame::services(const Launch& launch) {
  engine::Host& host = launch.host != nullptr ? *launch.host : *desktopHost_;
  return {launch.renderer, launch.platform, store_,          host,        launch.assetRoot, *sound_,
          launch.muted,    launch.density,  launch.language, launch.packs};
}

std::unique_ptr<LaunchedGame> LaunchedGame::start(const Launch& launch, StartFailure* failure) {
  auto launched = std::make_unique<LaunchedGame>(launch);
  launched->app_ = startGame(launched->services(launch), failure);
  if (!launched->app_) return nullptr;
  return launched;
}

std::unique_ptr<LaunchedGame> LaunchedGame::openView(const Launch& launch, StartFailure* failure) {
  auto launched = std::make_unique<LaunchedGame>(launch);
  launched->app_ = openGameView(launched->services(launch), failure);
  if (!launched->app_) return nullptr;
  return launched;
}

// Needs app_ to be set already, as openView leaves it on success.
Game& LaunchedGame::makeGameOnView(const Launch& launch) {
  return makeGameOn(*app_, services(launch));
}

}  // namespace roomcode
