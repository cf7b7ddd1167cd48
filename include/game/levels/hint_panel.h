#pragma once
// The hint panel: a picture that slides in from the left edge, with one label on it (the
// level's hint, or the caption that asks for the video).

#include <string>
#include <string_view>

#include "engine/bitmap_label.h"
#include "engine/sprite.h"
#include "game/levels/room_layout.h"

namespace roomcode {

class HintPanel : public engine::Sprite {
 public:
  static constexpr std::string_view kVideoCaption = " To get hint watch video ";
  static constexpr float kCaptionScale = 0.5f;
  static constexpr float kLabelWidthInPanels = 1.3f;
  static constexpr float kClosedX = room_layout::kHintPanelClosedX;
  static constexpr float kOpenX = room_layout::kHintPanelOpenX;

  explicit HintPanel(engine::TextureCache& textures);

  // Makes the label (the panel holds at most one), centred at `position` in the panel's own
  // coordinates, black, in a box 1.3 × the panel's width wide (in the font's pixels) whose
  // height follows its lines.
  engine::BitmapLabel* showLabel(std::string text, float scale, engine::Vec2 position);
  void removeLabel();
  engine::BitmapLabel* label() const { return label_; }

  bool isClosed() const { return position().x == kClosedX; }
  bool isOpen() const { return position().x == kOpenX; }

 private:
  engine::BitmapLabel* label_ = nullptr;
};

}  // namespace roomcode
