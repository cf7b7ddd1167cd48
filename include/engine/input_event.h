#pragma once
// The one input event type. Backends translate their platform's events into it and tests and
// the script driver inject the same events, so the game cannot tell them apart.

#include "engine/geometry.h"

namespace engine {

enum class InputType {
  TouchBegan,
  TouchMoved,
  TouchEnded,
  TouchCancelled,
  KeyReleased,
  Tilt,        // an accelerometer reading
  Background,  // the app left the screen (minimised)
  Foreground,  // the app is about to come back
  Quit,        // the user closed the window
};

constexpr bool isTouch(InputType type) {
  return type == InputType::TouchBegan || type == InputType::TouchMoved ||
         type == InputType::TouchEnded || type == InputType::TouchCancelled;
}

// Key codes as the game sees them; only the back key matters to a phone game.
enum class KeyCode : int {
  None = 0,
  Back = 6,
};

struct TiltReading {
  double x = 0.0;  // in units of standard gravity
  double y = 0.0;
  double z = 0.0;
  double timestamp = 0.0;
};

struct InputEvent {
  InputType type = InputType::TouchBegan;
  int touchId = 0;
  // Touches from a backend are in frame pixels (origin top left); once the app has converted
  // them, and in every injected event, they are in design units (origin bottom left, y up).
  Vec2 location;
  KeyCode key = KeyCode::None;
  TiltReading tilt;

  static InputEvent touch(InputType type, Vec2 location, int touchId = 0) {
    InputEvent e;
    e.type = type;
    e.location = location;
    e.touchId = touchId;
    return e;
  }
  static InputEvent keyReleased(KeyCode key) {
    InputEvent e;
    e.type = InputType::KeyReleased;
    e.key = key;
    return e;
  }
  static InputEvent tiltReading(TiltReading reading) {
    InputEvent e;
    e.type = InputType::Tilt;
    e.tilt = reading;
    return e;
  }
  static InputEvent lifecycle(InputType type) {
    InputEvent e;
    e.type = type;
    return e;
  }
};

}  // namespace engine
