#include "engine/sprite.h"

#include <nlohmann/json.hpp>

#include "engine/render_context.h"

namespace engine {

std::unique_ptr<Sprite> Sprite::create(TextureCache& textures, std::string imagePath) {
  return std::make_unique<Sprite>(textures, std::move(imagePath));
}

Sprite::Sprite(TextureCache& textures, std::string imagePath) : textures_(textures) {
  setAnchorPoint({0.5f, 0.5f});
  setImage(std::move(imagePath));
}

void Sprite::setImage(std::string imagePath) {
  imagePath_ = std::move(imagePath);
  texture_ = TextureUse(textures_, imagePath_);
  setContentSize(texture_.info().designSize());
}

void Sprite::draw(RenderContext& context, const Transform2D& nodeToWorld) const {
  const Size size = contentSize();
  context.drawPicture(texture_.info(), nodeToWorld, Rect{0, 0, size.width, size.height}, color(),
                      opacity());
}

void Sprite::describe(nlohmann::json& entry) const { entry["image"] = imagePath_; }

}  // namespace engine
