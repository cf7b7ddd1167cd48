#include "game/levels/panel_slide.h"

#include <cmath>

#include "engine/actions.h"

namespace roomcode {

// Two slides that overlap (a code completed while the keypad still slides in) each carry the
// other's steps, and their float sums can leave the panel a hair beside its resting place, where
// the exact tests that toggle it would never find it at rest again: it is put back exactly.
void PanelSlide::settle(engine::Node& panel) const {
  const float x = panel.position().x;
  for (const float rest : {closedX_, openX_}) {
    if (x != rest && std::abs(x - rest) < kSettleDistance) {
      panel.setPosition(rest, panel.position().y);
    }
  }
}

PanelSlide::Started PanelSlide::update(engine::Node& panel) {
  settle(panel);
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
