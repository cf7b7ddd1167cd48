#pragma once
// SDL events as a phone's SDL queues them, pushed into SDL's own queue so that the SDL
// backend takes them in as it takes in a device's: a finger with the mouse events SDL makes of
// it, the back key, accelerometer updates, and the activity's pause and resume.

#include <SDL.h>
#include <gtest/gtest.h>

#include <initializer_list>

namespace testing_support {

inline void pushSdlEvent(SDL_Event event) { ASSERT_EQ(SDL_PushEvent(&event), 1) << SDL_GetError(); }

inline void pushSdlEventOfType(Uint32 type) {
  SDL_Event event{};
  event.type = type;
  pushSdlEvent(event);
}

inline void pushSdlWindowEvent(SDL_WindowEventID what) {
  SDL_Event event{};
  event.type = SDL_WINDOWEVENT;
  event.window.event = static_cast<Uint8>(what);
  pushSdlEvent(event);
}

// A finger of the touch screen, at a fraction of the window's width and height.
inline void pushFinger(Uint32 type, SDL_FingerID finger, float x, float y) {
  SDL_Event event{};
  event.type = type;
  event.tfinger.touchId = 1;
  event.tfinger.fingerId = finger;
  event.tfinger.x = x;
  event.tfinger.y = y;
  event.tfinger.pressure = type == SDL_FINGERUP ? 0.0f : 1.0f;
  pushSdlEvent(event);
}

// The mouse event SDL makes of a finger (on by default on a phone).
inline void pushMouseMadeByFinger(Uint32 type, int x, int y) {
  SDL_Event event{};
  event.type = type;
  if (type == SDL_MOUSEMOTION) {
    event.motion.which = SDL_TOUCH_MOUSEID;
    event.motion.x = x;
    event.motion.y = y;
  } else {
    event.button.which = SDL_TOUCH_MOUSEID;
    event.button.button = SDL_BUTTON_LEFT;
    event.button.x = x;
    event.button.y = y;
  }
  pushSdlEvent(event);
}

// A finger as the phone's SDL queues it: the finger, then the mouse event made of it, at the
// window pixel under it.
inline void pushPhoneTouch(Uint32 fingerType, float x, float y, int windowWidth, int windowHeight) {
  pushFinger(fingerType, 7, x, y);
  const Uint32 mouseType = fingerType == SDL_FINGERDOWN ? SDL_MOUSEBUTTONDOWN
                           : fingerType == SDL_FINGERUP ? SDL_MOUSEBUTTONUP
                                                        : SDL_MOUSEMOTION;
  pushMouseMadeByFinger(mouseType, static_cast<int>(x * windowWidth),
                        static_cast<int>(y * windowHeight));
}

inline void pushKeyEvent(Uint32 type, SDL_Keycode key, SDL_Scancode scancode) {
  SDL_Event event{};
  event.type = type;
  event.key.state = type == SDL_KEYDOWN ? SDL_PRESSED : SDL_RELEASED;
  event.key.keysym.sym = key;
  event.key.keysym.scancode = scancode;
  pushSdlEvent(event);
}

// The phone's back key, trapped for the game: a press and a release of SDL_SCANCODE_AC_BACK.
inline void pushPhoneBackKey() {
  pushKeyEvent(SDL_KEYDOWN, SDLK_AC_BACK, SDL_SCANCODE_AC_BACK);
  pushKeyEvent(SDL_KEYUP, SDLK_AC_BACK, SDL_SCANCODE_AC_BACK);
}

// An accelerometer update in m/s², what holds the phone up: +9.8 on z lying face up.
inline void pushAccelerometer(float x, float y, float z) {
  SDL_Event event{};
  event.type = SDL_SENSORUPDATE;
  event.sensor.which = 0;
  event.sensor.data[0] = x;
  event.sensor.data[1] = y;
  event.sensor.data[2] = z;
  pushSdlEvent(event);
}

// What SDL queues when Android pauses the activity, and when it resumes it, in SDL's order.
inline void pushActivityPause() {
  pushSdlWindowEvent(SDL_WINDOWEVENT_FOCUS_LOST);
  pushSdlWindowEvent(SDL_WINDOWEVENT_MINIMIZED);
  pushSdlEventOfType(SDL_APP_WILLENTERBACKGROUND);
  pushSdlEventOfType(SDL_APP_DIDENTERBACKGROUND);
}

inline void pushActivityResume() {
  pushSdlEventOfType(SDL_APP_WILLENTERFOREGROUND);
  pushSdlEventOfType(SDL_APP_DIDENTERFOREGROUND);
  pushSdlWindowEvent(SDL_WINDOWEVENT_FOCUS_GAINED);
  pushSdlWindowEvent(SDL_WINDOWEVENT_RESTORED);
}

// What SDL queues when the activity is destroyed: its quit, then the app's end.
inline void pushActivityDestroyed() {
  pushSdlEventOfType(SDL_QUIT);
  pushSdlEventOfType(SDL_APP_TERMINATING);
}

}  // namespace testing_support
