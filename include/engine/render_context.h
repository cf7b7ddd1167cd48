#pragma once
// Drawing in design units: turns world rectangles (y up) into frame pixels (y down) with the
// view's exact-fit scale and adds them to the frame's list of quads (a fill is a quad without
// a texture), which the app compares with the last picture before handing it to the renderer.

#include <vector>

#include "engine/backend/renderer.h"
#include "engine/geometry.h"

namespace engine {

class View;

class RenderContext {
 public:
  RenderContext(std::vector<Quad>& frame, const View& view) : frame_(frame), view_(view) {}

  // `source` is in texture pixels (origin top left); `worldRect` in design units.
  void drawTexture(const TextureInfo& texture, const PixelRect& source, const Rect& worldRect,
                   Color4B color);
  // A whole picture over `localRect` of a node, tinted with the node's colour and opacity.
  void drawPicture(const TextureInfo& texture, const Transform2D& nodeToWorld,
                   const Rect& localRect, Color3B tint, std::uint8_t opacity);
  void fillWorldRect(const Rect& worldRect, Color4B color);
  void fillFrame(Color4B color);

 private:
  std::vector<Quad>& frame_;
  const View& view_;
};

}  // namespace engine
