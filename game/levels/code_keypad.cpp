#include "game/levels/code_keypad.h"

#include "engine/actions.h"
#include "game/app/screen.h"
#include "game/levels/level_room.h"
#include "game/levels/room_layout.h"
#include "game/levels/room_pictures.h"

namespace roomcode {
namespace {

constexpr double kSlideSeconds = 0.6;
constexpr float kSlideDistance = 400.0f;
constexpr char kBlankEntry[] = " ";

}  // namespace

CodeKeypad::CodeKeypad(LevelRoom& room, std::string_view answerCode)
    : room_(room), answerCode_(answerCode) {}

void CodeKeypad::build() {
  auto icon = engine::Sprite::create(std::string(room_pictures::kKeypadIcon));
  icon->setName("keypadIcon");
  icon->setPosition(visiblePoint(room_layout::kKeypadIcon.x, room_layout::kKeypadIcon.y));
  icon_ = room_.addChild(std::move(icon), 2);

  auto panel = engine::Sprite::create(std::string(room_pictures::kKeypadPanel));
  panel->setName("keypadPanel");
  panel->setPosition(kClosedX, visiblePoint(0, 0.45f).y);
  panel_ = room_.addChild(std::move(panel), 10);

  // A child of the room, not of the panel: the display stays put while the panel slides.
  auto display = engine::BitmapLabel::create("fonts/lvlpgfont-export.fnt", kBlankEntry);
  display->setName("entry");
  display->setScale(1.5f);
  display->setPosition(180, 210);
  display_ = room_.addChild(std::move(display), 15);
}

void CodeKeypad::onTouch(engine::Vec2 location) {
  toggle(location);
  if (open_ && !takeDigit(location)) return;
  showEntryAndCompare();
}

void CodeKeypad::toggle(engine::Vec2 location) {
  if (!icon_->boundingBox().containsPoint(location)) return;
  const float x = panel_->position().x;
  if (x == kClosedX && !movingIn_ && !room_.isHintOpen()) {
    movingIn_ = true;
    open_ = true;
    display_->setVisible(true);
  }
  if (x == kOpenX && !movingOut_) {
    movingOut_ = true;
    empty();
  }
}

bool CodeKeypad::takeDigit(engine::Vec2 location) {
  if (entryDigits_.size() >= kMaxDigits) return false;
  // Keys count where the panel is now, so a key already under the finger during the slide-in
  // is taken, and one the panel has not reached yet is not.
  if (!panel_->boundingBox().containsPoint(location)) return true;
  // Tested in the order 0 … 9; the keys do not overlap.
  for (int digit = 0; digit < static_cast<int>(room_layout::kKeys.size()); ++digit) {
    if (room_layout::kKeys[static_cast<std::size_t>(digit)].contains(location.x, location.y)) {
      entryDigits_.push_back(digit);
      break;
    }
  }
  return true;
}

void CodeKeypad::showEntryAndCompare() {
  const std::string entry = entryText();
  if (!entry.empty()) display_->setText(entry);
  if (entry != answerCode_) return;
  room_.requestDoor();
  movingOut_ = true;
  empty();
}

void CodeKeypad::empty() {
  display_->setVisible(false);
  display_->setText(kBlankEntry);
  entryDigits_.clear();
}

std::string CodeKeypad::entryText() const {
  std::string text;
  for (int digit : entryDigits_) text += std::to_string(digit);
  return text;
}

void CodeKeypad::update() {
  const float x = panel_->position().x;
  if (movingIn_ && x < kOpenX) {
    panel_->runAction(engine::MoveBy::create(kSlideSeconds, {kSlideDistance, 0}));
    movingIn_ = false;
  } else if (movingOut_ && x > kClosedX) {
    panel_->runAction(engine::MoveBy::create(kSlideSeconds, {-kSlideDistance, 0}));
    movingOut_ = false;
    open_ = false;
  }
}

}  // namespace roomcode
