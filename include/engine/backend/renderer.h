#pragma once
// What a renderer must provide, and nothing more: the pictures (load, decode ahead, release),
// frames of quads (begin whole or over the last picture, clip, draw, fill, end), whether the
// picture on screen was lost, a screenshot and the drawable's pixels. The engine core above this
// seam works in design units and includes nothing of the platform; a renderer works in frame
// pixels (origin top left, y down) and never sees a node. Where its picture goes (a window, a
// surface of its own) is the platform's view (platform.h).
//
// Two renderers implement it:
//   engine/backend/sdl/sdl_renderer.h  SDL's renderer: the window's, or a software renderer into
//                                      the offscreen backend's surface
//   engine/backend/null/               for tests: a recorder of what was drawn, picture sizes
//                                      read from the files' headers

#include <cstdint>
#include <string>
#include <vector>

#include "engine/geometry.h"

namespace engine {

using TextureId = std::uint32_t;  // 0 means "no texture"

// A picture's size in its own pixels, and how many of them make one design unit: a picture drawn
// for a denser screen has more pixels for the same size on the design surface. Renderers load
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

class Renderer {
 public:
  virtual ~Renderer() = default;

  // Decodes a PNG or JPEG file. On failure returns an empty TextureInfo and says why in *error.
  // Works before there is a view to draw on.
  virtual TextureInfo loadTexture(const std::string& filePath, std::string* error) = 0;
  // Starts decoding a picture that the game will load soon, away from the frame (on another
  // thread), so that loading it then costs no frame. Renderers without threads ignore it.
  virtual void prefetchTexture(const std::string& filePath) = 0;
  // Frees a picture loaded here; its id is not drawn again. Unknown ids are ignored.
  virtual void releaseTexture(TextureId id) = 0;

  // One frame of drawing: beginFrame clears to black, endFrame presents (a window) or keeps the
  // picture for a screenshot (offscreen).
  virtual void beginFrame() = 0;
  // Where the picture stays as it was drawn from one frame to the next (a software renderer's
  // surface), a frame may instead start over the last picture and redraw only where it
  // changed, each part inside a clip (frame pixels; null: the whole frame). Inside a clip a
  // quad must look as it does drawn whole, scaled or not.
  virtual bool keepsPictureBetweenFrames() const = 0;
  virtual void beginFrameOverLastPicture() = 0;
  virtual void setClip(const PixelRect* clip) = 0;
  // True once after the picture on screen was lost or must be made again (the window was
  // uncovered or resized, the renderer reset): the next frame is drawn whole.
  virtual bool takeExposure() = 0;
  virtual void drawQuad(const Quad& quad) = 0;
  // Readies, outside any frame's drawing and a share at a time, what a coming frame will need
  // to draw these quads (a screen waiting behind a fade), so that its first frame does not
  // make it all at once. What is drawn is the same either way.
  virtual void prepare(const std::vector<Quad>& /*quads*/) {}
  // The same all at once, where no frame waits for it: before the first.
  virtual void prepareAll(const std::vector<Quad>& /*quads*/) {}
  virtual void fillRect(const PixelRect& dest, Color4B color) = 0;
  virtual void endFrame() = 0;
  // Draw calls issued between the last beginFrame and endFrame.
  virtual int drawCallsLastFrame() const = 0;

  // Saves what has been drawn since beginFrame as a PNG file; call it before endFrame.
  virtual bool saveScreenshot(const std::string& pngPath, std::string* error) = 0;

  // The pixels the picture is really made of, larger than the frame on a high-density screen
  // whose window counts in coarser units; 0 × 0 where they are the frame's own (or nothing is
  // drawn on yet).
  virtual Size drawableSize() const = 0;
};

}  // namespace engine
