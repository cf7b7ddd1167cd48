#include "engine/push_button.h"

#include <nlohmann/json.hpp>

#include "engine/app.h"
#include "engine/render_context.h"

namespace engine {

std::unique_ptr<PushButton> PushButton::create(TextureCache& textures, std::string normalImage) {
  return std::make_unique<PushButton>(textures, std::move(normalImage));
}

PushButton::PushButton(TextureCache& textures, std::string normalImage)
    : normalImage_(std::move(normalImage)), texture_(textures, normalImage_) {
  setAnchorPoint({0.5f, 0.5f});
  setContentSize(texture_.info().designSize());
}

void PushButton::onAttached() {
  TouchListener listener;
  listener.swallowTouches = swallowTouches_;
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
  listener_ = app()->events().addTouchListener(this, std::move(listener));
}

void PushButton::setSwallowTouches(bool swallow) {
  swallowTouches_ = swallow;
  if (listener_ != 0) app()->events().setSwallowTouches(listener_, swallow);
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
