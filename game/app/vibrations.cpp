#include "game/app/vibrations.h"

#include "engine/app.h"
#include "engine/key_value_store.h"
#include "game/host/host_bridge.h"

namespace roomcode::vibration {
namespace {

void vibrateThroughHost(std::string_view vibration) {
  if (vibration == kKeyPress) {
    HostBridge::vibrateKey();
  } else if (vibration == kWrongEntry) {
    HostBridge::vibrateWrong();
  } else if (vibration == kCodeOpens) {
    HostBridge::vibrateOpen();
  }
}

}  // namespace

void vibrate(std::string_view vibration) { engine::App::current().haptics().vibrate(vibration); }

void findDeviceAndApplyStoredSwitch() {
  engine::App& app = engine::App::current();
  app.haptics().setDevice(HostBridge::canVibrate() ? engine::Haptics::Device(vibrateThroughHost)
                                                   : nullptr);
  app.haptics().setOn(app.store().getInt(kStoreKey, 1) != 0);
}

bool canVibrate() { return engine::App::current().haptics().canVibrate(); }

bool isOn() { return engine::App::current().haptics().isOn(); }

void setOn(bool on) {
  engine::App& app = engine::App::current();
  app.haptics().setOn(on);
  app.store().setInt(kStoreKey, on ? 1 : 0);
  // A failed save is reported by the store; the switch holds for the rest of the run.
  app.store().flush();
}

}  // namespace roomcode::vibration
