/*
 * Turns SDL's sensor and joystick events into tilt readings in units of gravity. open() tries the
 * sensor first and falls back to the joystick, so one handle at most is held. reading() then
 * scales a sensor event directly, while a joystick event updates one stored axis and yields a
 * reading from the three last known. close() gives back the device but leaves the SDL subsystems
 * running for the next open().
 */
#include "engine/backend/sdl/sdl_accelerometer.h"

#include <cstring>

namespace engine {
namespace {

constexpr double kStandardGravity = SDL_STANDARD_GRAVITY;
constexpr double kFullAxis = 32767.0;

double seconds(Uint32 timestampMs) { return static_cast<double>(timestampMs) / 1000.0; }

}  // namespace

SdlAccelerometer::~SdlAccelerometer() {
  // The handle goes back while its subsystem still runs; each flag matches one successful init
  // with one quit.
  close();
  if (startedJoysticks_) SDL_QuitSubSystem(SDL_INIT_JOYSTICK);
  if (startedSensors_) SDL_QuitSubSystem(SDL_INIT_SENSOR);
}

bool SdlAccelerometer::open() {
  if (isOpen()) return true;
  return openSensor() || openJoystick();
}

void SdlAccelerometer::close() {
  if (sensor_ != nullptr) SDL_SensorClose(sensor_);
  if (joystick_ != nullptr) SDL_JoystickClose(joystick_);
  sensor_ = nullptr;
  joystick_ = nullptr;
  // Otherwise the first readings after reopening would mix in axes from before.
  for (double& axis : joystickAxes_) axis = 0.0;
}

bool SdlAccelerometer::openSensor() {
  if (!startedSensors_) startedSensors_ = SDL_InitSubSystem(SDL_INIT_SENSOR) == 0;
  if (!startedSensors_) return false;
  for (int i = 0; i < SDL_NumSensors(); ++i) {
    if (SDL_SensorGetDeviceType(i) != SDL_SENSOR_ACCEL) continue;
    sensor_ = SDL_SensorOpen(i);
    if (sensor_ != nullptr) return true;
  }
  return false;
}

bool SdlAccelerometer::openJoystick() {
  if (!startedJoysticks_) startedJoysticks_ = SDL_InitSubSystem(SDL_INIT_JOYSTICK) == 0;
  if (!startedJoysticks_) return false;
  for (int i = 0; i < SDL_NumJoysticks(); ++i) {
    const char* name = SDL_JoystickNameForIndex(i);
    if (name == nullptr || std::strcmp(name, kJoystickName) != 0) continue;
    joystick_ = SDL_JoystickOpen(i);
    if (joystick_ != nullptr) return true;
  }
  return false;
}

std::optional<TiltReading> SdlAccelerometer::reading(const SDL_Event& event) {
  if (event.type == SDL_SENSORUPDATE) {
    // SDL sends updates only for sensors that were opened, and only an accelerometer is.
    const float* data = event.sensor.data;
    // Lying face up, z arrives as about 9.81 and leaves as -1.
    return TiltReading{-data[0] / kStandardGravity, -data[1] / kStandardGravity,
                       -data[2] / kStandardGravity, seconds(event.sensor.timestamp)};
  }
  if (event.type == SDL_JOYAXISMOTION) return joystickReading(event.jaxis);
  return std::nullopt;
}

// SDL's Java activity hands the joystick (-x, y, z) in units of gravity, clipped to ±1, so
// its x already points the game's way and y and z do not.
std::optional<TiltReading> SdlAccelerometer::joystickReading(const SDL_JoyAxisEvent& motion) {
  if (joystick_ == nullptr || motion.which != SDL_JoystickInstanceID(joystick_)) {
    return std::nullopt;
  }
  // The axis number indexes a three-element array.
  if (motion.axis >= 3) return std::nullopt;
  // A y of 16384 is stored as about 0.5 and reported as -0.5; the other two keep their last
  // values, zero until first heard.
  joystickAxes_[motion.axis] = static_cast<double>(motion.value) / kFullAxis;
  return TiltReading{joystickAxes_[0], -joystickAxes_[1], -joystickAxes_[2],
                     seconds(motion.timestamp)};
}

}  // namespace engine
