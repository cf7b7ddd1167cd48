#include "engine/render_context.h"

#include "engine/view.h"

namespace engine {

void RenderContext::drawTexture(const TextureInfo& texture, const PixelRect& source,
                                const Rect& worldRect, Color4B color) {
  frame_.push_back(Quad{texture.id, source, view_.designToFrame(worldRect), color});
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
  frame_.push_back(Quad{0, {}, view_.designToFrame(worldRect), color});
}

void RenderContext::fillFrame(Color4B color) {
  const Size frame = view_.frameSize();
  frame_.push_back(Quad{0, {}, PixelRect{0, 0, frame.width, frame.height}, color});
}

}  // namespace engine
