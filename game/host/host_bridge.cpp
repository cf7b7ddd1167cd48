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

bool HostBridge::vibrateKey() { return callVoid(kActivityClass, kVibrateKey); }

bool HostBridge::vibrateWrong() { return callVoid(kActivityClass, kVibrateWrong); }

bool HostBridge::vibrateOpen() { return callVoid(kActivityClass, kVibrateOpen); }

bool HostBridge::canVibrate() {
  bool can = false;
  engine::App::current().host().callStaticBoolean(kActivityClass, kCanVibrate, &can);
  return can;
}

bool HostBridge::hasRewardVideo() {
  bool ready = false;
  engine::App::current().host().callStaticBoolean(kActivityClass, kHasRewardVideo, &ready);
  return ready;
}

}  // namespace roomcode
