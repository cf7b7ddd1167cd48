#include "engine/menu.h"

#include <nlohmann/json.hpp>

#include "engine/app.h"
#include "engine/render_context.h"

namespace engine {

// --- ImageItem --------------------------------------------------------------------------------

std::unique_ptr<ImageItem> ImageItem::create(TextureCache& textures, std::string normalImage,
                                             std::string selectedImage,
                                             std::function<void()> onActivate) {
  return std::make_unique<ImageItem>(textures, std::move(normalImage), std::move(selectedImage),
                                     std::move(onActivate));
}

ImageItem::ImageItem(TextureCache& textures, std::string normalImage, std::string selectedImage,
                     std::function<void()> onActivate)
    : normalImage_(std::move(normalImage)),
      selectedImage_(std::move(selectedImage)),
      onActivate_(std::move(onActivate)) {
  normalTexture_ = TextureUse(textures, normalImage_);
  selectedTexture_ = TextureUse(textures, selectedImage_);
  setAnchorPoint({0.5f, 0.5f});
  // The touch area is the normal picture's, whichever picture shows.
  setContentSize(normalTexture_.info().designSize());
}

void ImageItem::activate() {
  if (enabled_ && onActivate_) onActivate_();
}

const std::string& ImageItem::shownImage() const {
  return selected_ && !selectedImage_.empty() ? selectedImage_ : normalImage_;
}

void ImageItem::draw(RenderContext& context, const Transform2D& nodeToWorld) const {
  const TextureInfo& texture = selected_ && selectedTexture_.info().id != 0
                                   ? selectedTexture_.info()
                                   : normalTexture_.info();
  const auto [w, h] = texture.designSize();
  // A selected picture of another size stays centred on the item.
  const Size size = contentSize();
  context.drawPicture(texture, nodeToWorld, Rect{(size.width - w) / 2, (size.height - h) / 2, w, h},
                      color(), opacity());
}

void ImageItem::describe(nlohmann::json& entry) const {
  entry["image"] = shownImage();
  entry["selected"] = selected_;
}

// --- Menu -------------------------------------------------------------------------------------

std::unique_ptr<Menu> Menu::create(Size size) { return std::make_unique<Menu>(size); }

Menu::Menu(Size size) { setContentSize(size); }

void Menu::onAttached() {
  TouchListener listener;
  listener.swallowTouches = true;
  listener.onBegan = [this](const Touch& touch) {
    if (!isVisibleInTree()) return false;
    pressedItem_ = itemAt(touch.location);
    if (pressedItem_ == nullptr) return false;
    pressedItem_->setSelected(true);
    return true;
  };
  listener.onMoved = [this](const Touch& touch) {
    if (pressedItem_ != nullptr) pressedItem_->setSelected(itemAt(touch.location) == pressedItem_);
  };
  listener.onEnded = [this](const Touch& touch) {
    ImageItem* pressed = pressedItem_;
    pressedItem_ = nullptr;
    if (pressed == nullptr) return;
    pressed->setSelected(false);
    if (itemAt(touch.location) == pressed) pressed->activate();
  };
  listener.onCancelled = [this](const Touch&) {
    if (pressedItem_ != nullptr) pressedItem_->setSelected(false);
    pressedItem_ = nullptr;
  };
  app()->events().addTouchListener(this, std::move(listener));
}

ImageItem* Menu::itemAt(Vec2 worldPoint) const {
  const auto& items = childrenInDrawOrder();
  for (auto it = items.rbegin(); it != items.rend(); ++it) {
    auto* item = dynamic_cast<ImageItem*>(*it);
    if (item != nullptr && item->isEnabled() && item->isVisible() &&
        item->containsWorldPoint(worldPoint)) {
      return item;
    }
  }
  return nullptr;
}

}  // namespace engine
