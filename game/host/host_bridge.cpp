/*
 * Passes each request or question from the game straight to the host it is given and returns the
 * host's answer unchanged. No state is kept here, so the caller names the host on each call. The
 * vibrate requests come from the device that vibration::findDeviceAndApplyStoredSwitch installs.
 */
#include "game/host/host_bridge.h"

#include "engine/host.h"

namespace roomcode {

bool HostBridge::showInterstitial(engine::Host& host) { return host.showInterstitial(); }

bool HostBridge::showRewardVideo(engine::Host& host) { return host.showRewardVideo(); }

bool HostBridge::closeApp(engine::Host& host) { return host.closeApp(); }

bool HostBridge::rateGame(engine::Host& host) { return host.rateGame(); }

bool HostBridge::moreGames(engine::Host& host) { return host.moreGames(); }

bool HostBridge::vibrateKey(engine::Host& host) { return host.vibrateKey(); }

bool HostBridge::vibrateWrong(engine::Host& host) { return host.vibrateWrong(); }

bool HostBridge::vibrateOpen(engine::Host& host) { return host.vibrateOpen(); }

bool HostBridge::hasRewardVideo(engine::Host& host) { return host.hasRewardVideo(); }

bool HostBridge::tiltsByArrowKeys(engine::Host& host) { return host.tiltsByArrowKeys(); }

bool HostBridge::canVibrate(engine::Host& host) { return host.canVibrate(); }

}  // namespace roomcode
