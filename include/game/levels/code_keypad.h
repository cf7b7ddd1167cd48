#pragma once
// The code keypad of a level: an icon in the room toggles a panel that slides in from the left;
// the digits typed on it show on an entry display, and after every touch the entry, read as
// text, is compared with the level's code. A match closes the keypad and asks for the door.
// There is no clear key: closing the keypad throws the entry away.
//
// The keypad answers the player without touching the game's state: a key shows pressed for a
// moment, the green light comes on when the code opens the door (seen as the panel slides
// away), and the red light blinks when a seventh digit fills the entry without a match.

#include <string>
#include <string_view>
#include <vector>

#include "engine/bitmap_label.h"
#include "engine/geometry.h"
#include "engine/sprite.h"
#include "game/levels/panel_slide.h"
#include "game/levels/room_layout.h"

namespace roomcode {

class LevelRoom;

class CodeKeypad {
 public:
  static constexpr std::size_t kMaxDigits = 7;
  static constexpr float kClosedX = room_layout::kKeypadPanelClosedX;
  static constexpr float kOpenX = room_layout::kKeypadPanelOpenX;

  CodeKeypad(LevelRoom& room, std::string_view answerCode);

  // Adds the icon, the panel and the entry display to the room, in that order.
  void build();
  // The keypad's part of the room's touch handling.
  void onTouch(engine::Vec2 location);
  // The keypad's part of the room's frame.
  void update();
  // Whether update has a slide to start.
  bool updateHasWork() const { return slide_.movingIn() || slide_.movingOut(); }

  bool keypadOpen() const { return open_; }
  bool keypadMovingIn() const { return slide_.movingIn(); }
  bool keypadMovingOut() const { return slide_.movingOut(); }
  std::string entryText() const;
  const engine::Sprite& icon() const { return *icon_; }
  const engine::Sprite& panel() const { return *panel_; }
  const engine::BitmapLabel& display() const { return *display_; }
  const engine::Sprite& greenLight() const { return *greenLight_; }
  const engine::Sprite& redLight() const { return *redLight_; }
  const engine::Sprite& pressedKey() const { return *pressedKey_; }

  static constexpr double kKeyPressSeconds = 0.15;
  static constexpr double kRedBlinkSeconds = 0.15;  // each half of a blink
  static constexpr int kRedBlinks = 3;

 private:
  void toggle(engine::Vec2 location);
  // False when the entry is full: then the touch's handling ends without a comparison.
  bool takeDigit(engine::Vec2 location);
  void showEntryAndCompare();
  void empty();
  void addFeedback();
  void showPressed(int digit);
  void blinkRed();
  void putOutLights();

  LevelRoom& room_;
  std::string_view answerCode_;
  engine::Sprite* icon_ = nullptr;
  engine::Sprite* panel_ = nullptr;
  engine::BitmapLabel* display_ = nullptr;
  engine::Sprite* greenLight_ = nullptr;
  engine::Sprite* redLight_ = nullptr;
  engine::Sprite* pressedKey_ = nullptr;
  bool digitTaken_ = false;  // by the touch being handled
  std::vector<int> entryDigits_;
  PanelSlide slide_{kClosedX, kOpenX};
  bool open_ = false;
};

}  // namespace roomcode
