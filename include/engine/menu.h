#pragma once
// A menu of picture items. An item is activated when a touch that began on it also ends on
// it; while the finger is on the item it shows its selected picture.

#include <functional>
#include <memory>
#include <string>

#include "engine/backend/renderer.h"
#include "engine/node.h"
#include "engine/texture_cache.h"

namespace engine {

class ImageItem : public Node {
 public:
  static std::unique_ptr<ImageItem> create(TextureCache& textures, std::string normalImage,
                                           std::string selectedImage,
                                           std::function<void()> onActivate);
  ImageItem(TextureCache& textures, std::string normalImage, std::string selectedImage,
            std::function<void()> onActivate);

  bool isSelected() const { return selected_; }
  void setSelected(bool selected) { selected_ = selected; }
  bool isEnabled() const { return enabled_; }
  void setEnabled(bool enabled) { enabled_ = enabled; }
  void activate();

  std::string_view kind() const override { return "ImageItem"; }
  void draw(RenderContext& context, const Transform2D& nodeToWorld) const override;
  void describe(nlohmann::json& entry) const override;

 private:
  const std::string& shownImage() const;

  std::string normalImage_;
  std::string selectedImage_;
  TextureUse normalTexture_;
  TextureUse selectedTexture_;
  std::function<void()> onActivate_;
  bool selected_ = false;
  bool enabled_ = true;
};

class Menu : public Node {
 public:
  // As big as the given size (a screen's visible size).
  static std::unique_ptr<Menu> create(Size size);
  explicit Menu(Size size);

  ImageItem* addItem(std::unique_ptr<ImageItem> item, int zOrder = 0) {
    return addChild(std::move(item), zOrder);
  }

  std::string_view kind() const override { return "Menu"; }

 protected:
  // The menu hears touches from when it is in an app's scene.
  void onAttached() override;

 private:
  ImageItem* itemAt(Vec2 worldPoint) const;

  ImageItem* pressedItem_ = nullptr;
};

}  // namespace engine
