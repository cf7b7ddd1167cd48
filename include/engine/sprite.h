#pragma once
// A picture from an asset path, drawn at its design size (its pixel size in the 1× set),
// centred on its position by default. A picture that cannot be loaded gives an empty sprite of size
// 0.

#include <memory>
#include <string>

#include "engine/backend/renderer.h"
#include "engine/node.h"
#include "engine/texture_cache.h"

namespace engine {

class Sprite : public Node {
 public:
  static std::unique_ptr<Sprite> create(TextureCache& textures, std::string imagePath);

  Sprite(TextureCache& textures, std::string imagePath);

  const std::string& imagePath() const { return imagePath_; }
  // Shows another picture; the content size follows it.
  void setImage(std::string imagePath);

  std::string_view kind() const override { return "Sprite"; }
  void draw(RenderContext& context, const Transform2D& nodeToWorld) const override;
  void describe(nlohmann::json& entry) const override;

 private:
  TextureCache& textures_;
  std::string imagePath_;
  TextureUse texture_;
};

}  // namespace engine
