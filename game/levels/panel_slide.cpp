#include "game/levels/panel_slide.h"

#include "engine/actions.h"

namespace roomcode {

PanelSlide::Started PanelSlide::update(engine::Node& panel) {
  const float x = panel.position().x;
  if (movingIn_ && x < openX_) {
    panel.runAction(engine::MoveBy::create(kSeconds, {openX_ - closedX_, 0}));
    movingIn_ = false;
    return Started::In;
  }
  if (movingOut_ && x > closedX_) {
    panel.runAction(engine::MoveBy::create(kSeconds, {closedX_ - openX_, 0}));
    movingOut_ = false;
    return Started::Out;
  }
  return Started::Nothing;
}

}  // namespace roomcode
