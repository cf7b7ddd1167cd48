#include "engine/sprite.h"

#include <nlohmann/json.hpp>

#include "engine/app.h"
#include "engine/render_context.h"

namespace engine {

std::unique_ptr<Sprite> Sprite::create(std::string imagePath) {
  return std::make_unique<Sprite>(std::move(imagePath));
}

Sprite::Sprite(std::string imagePath) {
  setAnchorPoint({0.5f, 0.5f});
  setImage(std::move(imagePath));
}

void Sprite::setImage(std::string imagePath) {
  imagePath_ = std::move(imagePath);
  texture_ = TextureUse(App::current().textures(), imagePath_);
  setContentSize(texture_.info().designSize());
}

void Sprite::draw(RenderContext& context, const Transform2D& nodeToWorld) const {
  const Size size = contentSize();
  context.drawPicture(texture_.info(), nodeToWorld, Rect{0, 0, size.width, size.height}, color(),
                      opacity());
}

void Sprite::describe(nlohmann::json& entry) const { entry["image"] = imagePath_; }

}  // namespace engine
