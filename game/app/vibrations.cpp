/*
 * Joins the engine's haptics to the host's vibrations and to a switch kept in the store.
 * findDeviceAndApplyStoredSwitch has to run before vibrate can reach the host, since it installs
 * the device that makes the calls. After that, the questions about the device and the switch go to
 * the haptics.
 */
#include "game/app/vibrations.h"

#include "engine/key_value_store.h"
#include "game/app/game.h"
#include "game/host/host_bridge.h"

namespace roomcode::vibration {

void vibrate(Game& game, std::string_view vibration) { game.app().haptics().vibrate(vibration); }

void findDeviceAndApplyStoredSwitch(Game& game) {
  engine::Host& host = game.host();
  engine::Haptics::Device device = nullptr;
  if (HostBridge::canVibrate(host)) {
    // Holds the host by reference, so the host must outlive the device. A name other than these
    // three does nothing.
    device = [&host](std::string_view vibration) {
      if (vibration == kKeyPress) {
        HostBridge::vibrateKey(host);
      } else if (vibration == kWrongEntry) {
        HostBridge::vibrateWrong(host);
      } else if (vibration == kCodeOpens) {
        HostBridge::vibrateOpen(host);
      }
    };
  }
  game.app().haptics().setDevice(std::move(device));
  // With nothing stored, vibration is on.
  game.app().haptics().setOn(game.store().getInt(kStoreKey, 1) != 0);
}

bool canVibrate(const Game& game) { return game.app().haptics().canVibrate(); }

bool isOn(const Game& game) { return game.app().haptics().isOn(); }

void setOn(Game& game, bool on) {
  game.app().haptics().setOn(on);
  game.store().setInt(kStoreKey, on ? 1 : 0);
  // A failed save is reported by the store; the switch holds for the rest of the run.
  game.store().flush();
}

}  // namespace roomcode::vibration
