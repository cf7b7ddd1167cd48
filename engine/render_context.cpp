#include "engine/render_context.h"

#include <algorithm>

#include "engine/view.h"

namespace engine {
namespace {

// The part of `quad` inside `area`, with the texture's source cut by the same fractions; empty
// (zero width or height) where they do not meet.
Quad cut(const Quad& quad, const PixelRect& area) {
  const PixelRect& d = quad.dest;
  const float x0 = std::max(d.x, area.x);
  const float y0 = std::max(d.y, area.y);
  const float x1 = std::min(d.x + d.width, area.x + area.width);
  const float y1 = std::min(d.y + d.height, area.y + area.height);
  Quad part = quad;
  if (x1 <= x0 || y1 <= y0) {
    part.dest = {};
    return part;
  }
  part.dest = {x0, y0, x1 - x0, y1 - y0};
  if (quad.texture != 0 && d.width > 0 && d.height > 0) {
    const float sx = quad.source.width / d.width;
    const float sy = quad.source.height / d.height;
    part.source = {quad.source.x + (x0 - d.x) * sx, quad.source.y + (y0 - d.y) * sy, (x1 - x0) * sx,
                   (y1 - y0) * sy};
  }
  return part;
}

}  // namespace

void RenderContext::add(const Quad& quad) {
  if (!clipped_) {
    frame_.push_back(quad);
    return;
  }
  for (const PixelRect& area : areas_) {
    const Quad part = cut(quad, area);
    if (part.dest.width > 0 && part.dest.height > 0) frame_.push_back(part);
  }
}

void RenderContext::drawTexture(const TextureInfo& texture, const PixelRect& source,
                                const Rect& worldRect, Color4B color) {
  add(Quad{texture.id, source, view_.designToFrame(worldRect), color});
}

void RenderContext::drawPicture(const TextureInfo& texture, const Transform2D& nodeToWorld,
                                const Rect& localRect, Color3B tint, std::uint8_t opacity) {
  if (texture.id == 0) return;
  const PixelRect source{0, 0, static_cast<float>(texture.width),
                         static_cast<float>(texture.height)};
  drawTexture(texture, source, nodeToWorld.apply(localRect),
              Color4B{tint.r, tint.g, tint.b, opacity});
}

void RenderContext::fillWorldRect(const Rect& worldRect, Color4B color) {
  add(Quad{0, {}, view_.designToFrame(worldRect), color});
}

void RenderContext::fillFrame(Color4B color) {
  const Size frame = view_.frameSize();
  add(Quad{0, {}, PixelRect{0, 0, frame.width, frame.height}, color});
}

}  // namespace engine
