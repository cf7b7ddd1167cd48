#include "game/host/host_bridge.h"

#include "engine/app.h"
#include "engine/host.h"

namespace roomcode {
namespace {

engine::Host& host() { return engine::App::current().host(); }

}  // namespace

bool HostBridge::showInterstitial() { return host().showInterstitial(); }

bool HostBridge::showRewardVideo() { return host().showRewardVideo(); }

bool HostBridge::closeApp() { return host().closeApp(); }

bool HostBridge::rateGame() { return host().rateGame(); }

bool HostBridge::moreGames() { return host().moreGames(); }

bool HostBridge::vibrateKey() { return host().vibrateKey(); }

bool HostBridge::vibrateWrong() { return host().vibrateWrong(); }

bool HostBridge::vibrateOpen() { return host().vibrateOpen(); }

bool HostBridge::hasRewardVideo() { return host().hasRewardVideo(); }

bool HostBridge::tiltsByArrowKeys() { return host().tiltsByArrowKeys(); }

bool HostBridge::canVibrate() { return host().canVibrate(); }

}  // namespace roomcode
