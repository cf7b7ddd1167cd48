#include "game/host/host_bridge.h"

#include "engine/app.h"
#include "engine/host_calls.h"

namespace roomcode {
namespace {

bool callVoid(std::string_view classPath, std::string_view method) {
  return engine::App::current().host().callStaticVoid(classPath, method);
}

}  // namespace

bool HostBridge::showInterstitial() { return callVoid(kActivityClass, kShowInterstitial); }

bool HostBridge::showRewardVideo() { return callVoid(kActivityClass, kShowRewardVideo); }

bool HostBridge::closeApp() { return callVoid(kActivityClass, kCloseApp); }

bool HostBridge::rateGame() { return callVoid(kGameInfoClass, kRateGame); }

bool HostBridge::moreGames() { return callVoid(kGameInfoClass, kMoreGames); }

bool HostBridge::hasRewardVideo() {
  bool ready = false;
  engine::App::current().host().callStaticBoolean(kActivityClass, kHasRewardVideo, &ready);
  return ready;
}

bool HostBridge::tiltsByArrowKeys() {
  bool keys = false;
  engine::App::current().host().callStaticBoolean(kActivityClass, kTiltsByArrowKeys, &keys);
  return keys;
}

}  // namespace roomcode
