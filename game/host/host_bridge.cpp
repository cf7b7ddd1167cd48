#include "game/host/host_bridge.h"

#include "engine/host_calls.h"

namespace roomcode {

bool HostBridge::showInterstitial(engine::HostCalls& host) {
  return host.callStaticVoid(kActivityClass, kShowInterstitial);
}

bool HostBridge::showRewardVideo(engine::HostCalls& host) {
  return host.callStaticVoid(kActivityClass, kShowRewardVideo);
}

bool HostBridge::closeApp(engine::HostCalls& host) {
  return host.callStaticVoid(kActivityClass, kCloseApp);
}

bool HostBridge::rateGame(engine::HostCalls& host) {
  return host.callStaticVoid(kGameInfoClass, kRateGame);
}

bool HostBridge::moreGames(engine::HostCalls& host) {
  return host.callStaticVoid(kGameInfoClass, kMoreGames);
}

bool HostBridge::hasRewardVideo(engine::HostCalls& host) {
  bool ready = false;
  host.callStaticBoolean(kActivityClass, kHasRewardVideo, &ready);
  return ready;
}

}  // namespace roomcode
