#pragma once
// What a backend must provide, and nothing more. The engine core above this seam works in
// design units and includes nothing of the platform; a backend works in frame pixels (origin
// top left, y down) and never sees a node.
//
// Three backends implement it, each a library of its own:
//   engine/backend/sdl/        a window, real input, the real clock: desktop, browser and phone
//   engine/backend/offscreen/  no window: draws into a surface of its own for screenshots
//   engine/backend/null/       for tests: a queue of input events, a recorder of what was drawn,
//                              picture sizes read from the files' headers, a clock set by hand

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "engine/geometry.h"
#include "engine/input_event.h"

namespace engine {

using TextureId = std::uint32_t;  // 0 means "no texture"

// A picture's size in its own pixels, and how many of them make one design unit: a picture drawn
// for a denser screen has more pixels for the same size on the design surface. Backends load
// pictures at density 1; the texture cache says which set a picture came from.
struct TextureInfo {
  TextureId id = 0;
  int width = 0;
  int height = 0;
  int density = 1;
  Size designSize() const {
    return {static_cast<float>(width) / static_cast<float>(density),
            static_cast<float>(height) / static_cast<float>(density)};
  }
};

// A rectangle of frame pixels, origin top left, y down.
struct PixelRect {
  float x = 0.0f;
  float y = 0.0f;
  float width = 0.0f;
  float height = 0.0f;
  friend bool operator==(const PixelRect&, const PixelRect&) = default;
};

// One textured rectangle: `source` in texture pixels, `dest` in frame pixels. The colour
// multiplies the texture (a tint), its alpha the texture's alpha.
struct Quad {
  TextureId texture = 0;
  PixelRect source;
  PixelRect dest;
  Color4B color;
  friend bool operator==(const Quad&, const Quad&) = default;
};

class Backend {
 public:
  virtual ~Backend() = default;

  // The surface the design area is stretched over. The desktop opens its window here; the
  // headless backend makes an offscreen surface of this size. Returns false on failure.
  virtual bool openView(const std::string& title, int widthPixels, int heightPixels) = 0;
  virtual bool hasView() const = 0;
  // Current size of the view in the pixels that touches and quads use (0 × 0 without a view).
  virtual Size frameSize() const = 0;
  // The pixels the picture is really made of, larger than the frame on a high-density screen
  // whose window counts in coarser units. Where the two are the same, the frame size.
  virtual Size drawableSize() const { return frameSize(); }

  // Decodes a PNG or JPEG file. On failure returns an empty TextureInfo and says why in *error.
  virtual TextureInfo loadTexture(const std::string& filePath, std::string* error) = 0;
  // Starts decoding a picture that the game will load soon, away from the frame (on another
  // thread), so that loading it then costs no frame. Backends without threads ignore it.
  virtual void prefetchTexture(const std::string& filePath) = 0;
  // Frees a picture loaded here; its id is not drawn again. Unknown ids are ignored.
  virtual void releaseTexture(TextureId id) = 0;

  // Reads a whole asset file (a font's text) into `bytes`: only a regular file, and only one
  // of at most `maxBytes`. On failure says why in *error, in a few words.
  virtual bool readAsset(const std::string& filePath, std::size_t maxBytes, std::string& bytes,
                         std::string* error) = 0;

  // One frame of drawing: beginFrame clears to black, endFrame presents (desktop) or keeps the
  // picture for a screenshot (headless).
  virtual void beginFrame() = 0;
  // Where the picture stays as it was drawn from one frame to the next (a software renderer's
  // surface), a frame may instead start over the last picture and redraw only where it
  // changed, each part inside a clip (frame pixels; null: the whole frame).
  virtual bool keepsPictureBetweenFrames() const = 0;
  virtual void beginFrameOverLastPicture() = 0;
  virtual void setClip(const PixelRect* clip) = 0;
  // True once after the picture on screen was lost or must be made again (the window was
  // uncovered or resized, the renderer reset): the next frame is drawn whole.
  virtual bool takeExposure() = 0;
  virtual void drawQuad(const Quad& quad) = 0;
  virtual void fillRect(const PixelRect& dest, Color4B color) = 0;
  virtual void endFrame() = 0;
  // Draw calls issued between the last beginFrame and endFrame.
  virtual int drawCallsLastFrame() const = 0;

  // Whether the app should draw every frame (desktop) or only when a picture is asked for.
  virtual bool drawsEveryFrame() const = 0;
  // Saves what has been drawn since beginFrame as a PNG file; call it before endFrame.
  virtual bool saveScreenshot(const std::string& pngPath, std::string* error) = 0;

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

  // The folder where an app of this name keeps its files for this user (created if missing).
  // Empty when the platform has none.
  virtual std::string userDataFolder(const std::string& appName) = 0;
};

}  // namespace engine
