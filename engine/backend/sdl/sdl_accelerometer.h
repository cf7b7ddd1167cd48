#pragma once
// The phone's accelerometer as SDL offers it: a sensor (SDL's sensor API), or on an Android
// whose SDL has no sensor for it, the three-axis joystick SDL makes of it ("Android
// Accelerometer"). Opened while the game listens and closed when it stops, so the phone does
// not keep its sensor running for nothing.
//
// SDL reports what holds the phone up (lying face up it reads +9.8 m/s² on z); the game's
// readings point the other way, towards the lowered side, in units of standard gravity.

#include <SDL.h>

#include <optional>

#include "engine/input_event.h"

namespace engine {

class SdlAccelerometer {
 public:
  // The name SDL's Android joystick driver gives the accelerometer.
  static constexpr const char* kJoystickName = "Android Accelerometer";

  SdlAccelerometer() = default;
  SdlAccelerometer(const SdlAccelerometer&) = delete;
  SdlAccelerometer& operator=(const SdlAccelerometer&) = delete;
  ~SdlAccelerometer();

  // Opens the first accelerometer sensor, or else the accelerometer joystick. Returns false
  // when the device has neither (a desktop, SDL's dummy driver).
  bool open();
  void close();
  bool isOpen() const { return sensor_ != nullptr || joystick_ != nullptr; }

  // The reading an event carries; nothing for any other event.
  std::optional<TiltReading> reading(const SDL_Event& event);

 private:
  bool openSensor();
  bool openJoystick();
  std::optional<TiltReading> joystickReading(const SDL_JoyAxisEvent& motion);

  SDL_Sensor* sensor_ = nullptr;
  SDL_Joystick* joystick_ = nullptr;
  // The joystick reports one axis per event; a reading needs all three.
  double joystickAxes_[3] = {0.0, 0.0, 0.0};
  bool startedSensors_ = false;
  bool startedJoysticks_ = false;
};

}  // namespace engine
