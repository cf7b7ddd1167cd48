#include "game/levels/hint_panel.h"

#include <string>

#include "engine/app.h"
#include "game/levels/room_pictures.h"

namespace roomcode {

HintPanel::HintPanel(engine::TextureCache& textures)
    : Sprite(textures, std::string(room_pictures::kHintPanel)) {}

engine::BitmapLabel* HintPanel::showLabel(std::string text, float scale, engine::Vec2 position) {
  removeLabel();
  auto label =
      engine::BitmapLabel::create(requireApp().fonts(), std::string(room_pictures::kHintFont),
                                  std::move(text), engine::TextAlignment::Center);
  // Its box is 1.3 panels wide, whatever the text: the label reports that width, wraps at it
  // and centres its lines in it; its height grows with the lines.
  label->setDimensions({kLabelWidthInPanels * contentSize().width, 0});
  // A longer translation wraps and shrinks rather than reach past the panel's height.
  label->setFitLimit({kLabelWidthInPanels * contentSize().width, contentSize().height / scale});
  label->setScale(scale);
  label->setColor({0, 0, 0});
  label->setPosition(position);
  label->setName("hint");
  label_ = addChild(std::move(label), 2);
  return label_;
}

void HintPanel::removeLabel() {
  if (label_ == nullptr) return;
  label_->removeFromParent();
  label_ = nullptr;
}

}  // namespace roomcode
