#pragma once
// The slide the hint panel and the code keypad share: a touch asks for it, the room's next
// frame starts it, and it carries the panel in 0.6 s from one resting x to the other. A slide
// asked for while the panel is already where it leads waits until it is not.

#include "engine/node.h"

namespace roomcode {

class PanelSlide {
 public:
  static constexpr double kSeconds = 0.6;
  // Nearer a resting place than this (a thousandth of a pixel at the densest screens), a panel is
  // there: only the float sums of two overlapping slides leave it so near.
  static constexpr float kSettleDistance = 0.001f;
  enum class Started { Nothing, In, Out };

  constexpr PanelSlide(float closedX, float openX) : closedX_(closedX), openX_(openX) {}

  void askIn() { movingIn_ = true; }
  void askOut() { movingOut_ = true; }
  // Asked for and not yet started.
  bool movingIn() const { return movingIn_; }
  bool movingOut() const { return movingOut_; }
  bool isClosed(const engine::Node& panel) const { return panel.position().x == closedX_; }
  bool isOpen(const engine::Node& panel) const { return panel.position().x == openX_; }

  // Starts the slide asked for, in before out, and says which it started.
  Started update(engine::Node& panel);

 private:
  void settle(engine::Node& panel) const;

  float closedX_;
  float openX_;
  bool movingIn_ = false;
  bool movingOut_ = false;
};

}  // namespace roomcode
