#pragma once
// Drawing in design units: turns world rectangles (y up) into frame pixels (y down) with the
// view's exact-fit scale and hands them to the backend.

#include "engine/backend/backend.h"
#include "engine/geometry.h"

namespace engine {

class View;

class RenderContext {
 public:
  RenderContext(Backend& backend, const View& view) : backend_(backend), view_(view) {}

  // `source` is in texture pixels (origin top left); `worldRect` in design units.
  void drawTexture(const TextureInfo& texture, const PixelRect& source, const Rect& worldRect,
                   Color4B color);
  // A whole picture over `localRect` of a node, tinted with the node's colour and opacity.
  void drawPicture(const TextureInfo& texture, const Transform2D& nodeToWorld,
                   const Rect& localRect, Color3B tint, std::uint8_t opacity);
  void fillWorldRect(const Rect& worldRect, Color4B color);
  void fillFrame(Color4B color);

 private:
  Backend& backend_;
  const View& view_;
};

}  // namespace engine
