#pragma once
// What a platform must provide, and nothing more: the view (a window, a surface of its own) and
// its frame size, whether it shows every frame, the input events, the accelerometer, a clock and
// a sleep, and files: the game's assets and the user's folder. Drawing is the renderer's
// (renderer.h). The engine core above this seam includes nothing of the platform; a platform
// gives touches in frame pixels (origin top left, y down) and never sees a node.
//
// Three backends implement it, each a library of its own:
//   engine/backend/sdl/        a window, real input, the real clock: desktop, browser and phone
//   engine/backend/offscreen/  no window: a surface for screenshots, no input
//   engine/backend/null/       for tests: a queue of input events, a clock set by hand
// The SDL and offscreen backends each pair their platform with the one SDL renderer
// (sdl/sdl_renderer.h), drawing into the view they open.

#include <cstddef>
#include <string>
#include <vector>

#include "engine/geometry.h"
#include "engine/input_event.h"

namespace engine {

class Platform {
 public:
  virtual ~Platform() = default;

  // The surface the design area is stretched over. The desktop opens its window here; the
  // headless backend makes an offscreen surface of this size. Returns false on failure.
  virtual bool openView(const std::string& title, int widthPixels, int heightPixels) = 0;
  virtual bool hasView() const = 0;
  // Current size of the view in the pixels that touches and quads use (0 × 0 without a view).
  virtual Size frameSize() const = 0;
  // The parts of the frame under the device's notch, rounded corners or gesture bar, where the
  // design is not placed (nothing where the whole frame is clear).
  virtual Insets safeInsets() const { return {}; }
  // Whether the app should draw every frame (desktop) or only when a picture is asked for.
  virtual bool drawsEveryFrame() const = 0;

  // Reads a whole asset file (a font's text) into `bytes`: only a regular file, and only one
  // of at most `maxBytes`. On failure says why in *error, in a few words.
  virtual bool readAsset(const std::string& filePath, std::size_t maxBytes, std::string& bytes,
                         std::string* error) = 0;

  // Appends the events that arrived since the last call, in order. Touch locations are in
  // frame pixels.
  virtual void pollEvents(std::vector<InputEvent>& out) = 0;
  virtual void setAccelerometerEnabled(bool enabled) = 0;

  // A steady clock in seconds from an arbitrary start, and a wait until it reads `seconds`
  // (returning at once when that has passed): what the frame driver paces real time with.
  virtual double clockSeconds() const = 0;
  virtual void sleepUntil(double seconds) = 0;
  // Whether waitForEventsUntil sleeps until an event arrives. Where it cannot (a platform
  // whose wait would poll), the frame driver wakes for every frame, idle or not.
  virtual bool waitsForEvents() const { return false; }
  // Waits until an event is there for pollEvents, or the clock reads `seconds`, whichever
  // comes first; returns whether an event is there.
  virtual bool waitForEventsUntil(double seconds) {
    sleepUntil(seconds);
    return false;
  }

  // The languages the user's system asks for, most wanted first, as the system writes them
  // ("de_DE", "pt-BR", "ja"); none where it does not say.
  virtual std::vector<std::string> preferredLocales() const { return {}; }

  // The folder where an app of this name keeps its files for this user (created if missing).
  // Empty when the platform has none.
  virtual std::string userDataFolder(const std::string& appName) = 0;
};

}  // namespace engine
