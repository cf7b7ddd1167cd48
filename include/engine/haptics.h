#pragma once
// Vibrations as the core sees them: a name to start, the device that starts it (none until the
// game finds one), the player's switch, and, for whoever attaches a recorder, the record of
// what started. The core never waits for the device and does not know whether it was felt.

#include <functional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace engine {

class Haptics {
 public:
  using Device = std::function<void(std::string_view vibration)>;

  // Where the device cannot vibrate there is no device: every vibration is skipped.
  void setDevice(Device device) { device_ = std::move(device); }
  bool canVibrate() const { return static_cast<bool>(device_); }
  void setOn(bool on) { on_ = on; }
  bool isOn() const { return on_; }

  // Starts the vibration on the device and records it, unless the switch is off or there is
  // no device.
  void vibrate(std::string_view vibration);

  // Vibrations are recorded only while a recorder is attached (null detaches it).
  void attachRecorder(std::vector<std::string>* started) { recorder_ = started; }

 private:
  Device device_;
  bool on_ = true;
  std::vector<std::string>* recorder_ = nullptr;
};

}  // namespace engine
