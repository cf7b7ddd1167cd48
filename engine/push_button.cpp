#include "engine/push_button.h"

#include <nlohmann/json.hpp>

#include "engine/app.h"
#include "engine/render_context.h"

namespace engine {

std::unique_ptr<PushButton> PushButton::create(std::string normalImage) {
  return std::make_unique<PushButton>(std::move(normalImage));
}

PushButton::PushButton(std::string normalImage) : normalImage_(std::move(normalImage)) {
  App& app = App::current();
  texture_ = TextureUse(app.textures(), normalImage_);
  setAnchorPoint({0.5f, 0.5f});
  setContentSize(texture_.info().designSize());

  TouchListener listener;
  listener.swallowTouches = true;
  listener.onBegan = [this](const Touch& touch) {
    if (!enabled_ || !isVisibleInTree() || !containsWorldPoint(touch.location)) return false;
    pressed_ = true;
    return true;
  };
  listener.onEnded = [this](const Touch& touch) {
    pressed_ = false;
    if (containsWorldPoint(touch.location) && onClick_) onClick_();
  };
  listener.onCancelled = [this](const Touch&) { pressed_ = false; };
  listener_ = app.events().addTouchListener(this, std::move(listener));
}

void PushButton::setSwallowTouches(bool swallow) {
  App::current().events().setSwallowTouches(listener_, swallow);
}

void PushButton::draw(RenderContext& context, const Transform2D& nodeToWorld) const {
  const Size size = contentSize();
  context.drawPicture(texture_.info(), nodeToWorld, Rect{0, 0, size.width, size.height}, color(),
                      opacity());
}

void PushButton::describe(nlohmann::json& entry) const {
  entry["image"] = normalImage_;
  entry["pressed"] = pressed_;
}

}  // namespace engine
