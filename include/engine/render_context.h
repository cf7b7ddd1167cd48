#pragma once
// Drawing in design units: turns world rectangles (y up) into frame pixels (y down) with the
// view's exact-fit scale and adds them to the frame's list of quads (a fill is a quad without
// a texture), which the app compares with the last picture before handing it to the renderer.
// A context may be held to some areas of the frame (what lies outside the design): each quad is
// cut to each of them, its picture's source cut in proportion.

#include <span>
#include <vector>

#include "engine/backend/renderer.h"
#include "engine/geometry.h"

namespace engine {

class View;

class RenderContext {
 public:
  RenderContext(std::vector<Quad>& frame, const View& view) : frame_(frame), view_(view) {}
  // Draws only inside `areas` (frame pixels), which must outlive the context.
  RenderContext(std::vector<Quad>& frame, const View& view, std::span<const PixelRect> areas)
      : frame_(frame), view_(view), areas_(areas), clipped_(true) {}

  // `source` is in texture pixels (origin top left); `worldRect` in design units.
  void drawTexture(const TextureInfo& texture, const PixelRect& source, const Rect& worldRect,
                   Color4B color);
  // A whole picture over `localRect` of a node, tinted with the node's colour and opacity.
  void drawPicture(const TextureInfo& texture, const Transform2D& nodeToWorld,
                   const Rect& localRect, Color3B tint, std::uint8_t opacity);
  void fillWorldRect(const Rect& worldRect, Color4B color);
  void fillFrame(Color4B color);

 private:
  void add(const Quad& quad);

  std::vector<Quad>& frame_;
  const View& view_;
  std::span<const PixelRect> areas_;
  bool clipped_ = false;
};

}  // namespace engine
