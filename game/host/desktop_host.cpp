#include "game/host/desktop_host.h"

#include <string>

#include "engine/log.h"
#include "game/host/host_bridge.h"

namespace roomcode {

std::optional<DesktopHostKind> parseDesktopHostKind(std::string_view name) {
  if (name == "desktop") return DesktopHostKind::Full;
  if (name == "no-video") return DesktopHostKind::NoVideo;
  if (name == "none") return DesktopHostKind::None;
  return std::nullopt;
}

std::unique_ptr<engine::TableHostCalls> makeDesktopHost(
    DesktopHostKind kind, std::function<void()> closeApp,
    std::function<void(std::string_view note)> showNote) {
  auto host = std::make_unique<engine::TableHostCalls>();
  if (kind == DesktopHostKind::None) return host;

  const std::string activity(HostBridge::kActivityClass);
  const std::string gameInfo(HostBridge::kGameInfoClass);
  // Adverts, store pages and videos do not exist on the desktop; the debug log shows the
  // requests for whoever wants to follow them.
  auto logOnly = [](std::string_view what) { return [what] { engine::log::debug("host", what); }; };
  host->addVoidMethod(activity, std::string(HostBridge::kShowInterstitial),
                      logOnly("interstitial advert requested"));
  host->addVoidMethod(activity, std::string(HostBridge::kShowRewardVideo),
                      logOnly("rewarded video requested"));
  // The store pages live on the phone: the player is told so instead of seeing nothing.
  auto noteOnly = [showNote](std::string_view what, std::string_view note) {
    return [what, note, showNote] {
      engine::log::debug("host", what);
      showNote(note);
    };
  };
  host->addVoidMethod(gameInfo, std::string(HostBridge::kRateGame),
                      noteOnly("rating page requested", kRatingNote));
  host->addVoidMethod(gameInfo, std::string(HostBridge::kMoreGames),
                      noteOnly("more games requested", kMoreGamesNote));
  host->addVoidMethod(activity, std::string(HostBridge::kCloseApp), std::move(closeApp));
  const bool videoReady = kind == DesktopHostKind::Full;
  host->addBooleanMethod(activity, std::string(HostBridge::kHasRewardVideo),
                         [videoReady] { return videoReady; });
  return host;
}

}  // namespace roomcode
