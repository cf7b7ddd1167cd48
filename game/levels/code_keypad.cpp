#include "game/levels/code_keypad.h"

#include "engine/app.h"
#include "game/app/game.h"
#include "game/app/screen.h"
#include "game/app/sound_effects.h"
#include "game/app/vibrations.h"
#include "game/levels/level_room.h"
#include "game/levels/room_layout.h"
#include "game/levels/room_pictures.h"

namespace roomcode {
namespace {

constexpr char kBlankEntry[] = " ";

// The lights' centres, in the panel picture's own coordinates (y up).
constexpr engine::Vec2 kRedLightAt{247, 320};
constexpr engine::Vec2 kGreenLightAt{247, 284};

engine::Vec2 keyCapCentre(int digit) {
  const room_layout::Point cap = room_layout::kKeyCaps[static_cast<std::size_t>(digit)];
  return {cap.x, cap.y};
}

engine::Sprite* addFeedbackPicture(engine::Sprite& panel, std::string_view picture,
                                   const char* name, engine::Vec2 at) {
  auto sprite = engine::Sprite::create(panel.requireApp().textures(), std::string(picture));
  sprite->setName(name);
  sprite->setFeedbackOnly(true);
  sprite->setVisible(false);
  sprite->setPosition(at);
  return panel.addChild(std::move(sprite), 1);
}

}  // namespace

CodeKeypad::CodeKeypad(LevelRoom& room, std::string_view answerCode)
    : room_(room), answerCode_(answerCode) {}

void CodeKeypad::build() {
  auto icon =
      engine::Sprite::create(room_.game().textures(), std::string(room_pictures::kKeypadIcon));
  icon->setName("keypadIcon");
  icon->setPosition(
      visiblePoint(room_.requireApp(), room_layout::kKeypadIcon.x, room_layout::kKeypadIcon.y));
  icon_ = room_.addChild(std::move(icon), 2);

  auto panel =
      engine::Sprite::create(room_.game().textures(), std::string(room_pictures::kKeypadPanel));
  panel->setName("keypadPanel");
  panel->setPosition(kClosedX, visiblePoint(room_.requireApp(), 0, room_layout::kKeypadPanelY).y);
  panel_ = room_.addChild(std::move(panel), 10);
  addFeedback();

  // A child of the room, not of the panel: the display stays put while the panel slides.
  auto display = engine::BitmapLabel::create(room_.game().fonts(),
                                             std::string(room_pictures::kKeypadFont), kBlankEntry);
  display->setName("entry");
  display->setScale(1.5f);
  display->setPosition(180, 210);
  display_ = room_.addChild(std::move(display), 15);
}

void CodeKeypad::addFeedback() {
  redLight_ = addFeedbackPicture(*panel_, room_pictures::kKeyLightRed, "redLight", kRedLightAt);
  greenLight_ =
      addFeedbackPicture(*panel_, room_pictures::kKeyLightGreen, "greenLight", kGreenLightAt);
  pressedKey_ = addFeedbackPicture(*panel_, room_pictures::kKeyPressed, "pressedKey", {});
}

void CodeKeypad::onTouch(engine::Vec2 location) {
  digitTaken_ = false;
  toggle(location);
  if (open_ && !takeDigit(location)) return;
  showEntryAndCompare();
}

void CodeKeypad::toggle(engine::Vec2 location) {
  if (!icon_->boundingBox().containsPoint(location)) return;
  if (slide_.isClosed(*panel_) && !slide_.movingIn() && !room_.isHintOpen()) {
    slide_.askIn();
    open_ = true;
    display_->setVisible(true);
    putOutLights();
  }
  if (slide_.isOpen(*panel_) && !slide_.movingOut()) {
    slide_.askOut();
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
      digitTaken_ = true;
      showPressed(digit);
      sound::play(room_.game(), sound::kKeyPress);
      vibration::vibrate(room_.game(), vibration::kKeyPress);
      break;
    }
  }
  return true;
}

void CodeKeypad::showEntryAndCompare() {
  const std::string entry = entryText();
  if (!entry.empty()) display_->setText(entry);
  if (entry != answerCode_) {
    if (digitTaken_ && entryDigits_.size() == kMaxDigits) {
      blinkRed();
      sound::play(room_.game(), sound::kWrongEntry);
      vibration::vibrate(room_.game(), vibration::kWrongEntry);
    }
    return;
  }
  putOutLights();
  greenLight_->setVisible(true);
  sound::play(room_.game(), sound::kCodeOpens);
  vibration::vibrate(room_.game(), vibration::kCodeOpens);
  room_.requestDoor();
  slide_.askOut();
  empty();
}

void CodeKeypad::empty() {
  display_->setVisible(false);
  display_->setText(kBlankEntry);
  entryDigits_.clear();
}

void CodeKeypad::showPressed(int digit) {
  room_.requireApp().scheduler().unscheduleAllFor(pressedKey_);
  pressedKey_->setPosition(keyCapCentre(digit));
  pressedKey_->setVisible(true);
  pressedKey_->scheduleOnce([this] { pressedKey_->setVisible(false); }, kKeyPressSeconds);
}

void CodeKeypad::blinkRed() {
  room_.requireApp().scheduler().unscheduleAllFor(redLight_);
  redLight_->setVisible(true);
  for (int half = 1; half < 2 * kRedBlinks; ++half) {
    const bool lit = half % 2 == 0;
    redLight_->scheduleOnce([this, lit] { redLight_->setVisible(lit); }, half * kRedBlinkSeconds);
  }
}

void CodeKeypad::putOutLights() {
  room_.requireApp().scheduler().unscheduleAllFor(redLight_);
  redLight_->setVisible(false);
  greenLight_->setVisible(false);
}

std::string CodeKeypad::entryText() const {
  std::string text;
  for (int digit : entryDigits_) text += std::to_string(digit);
  return text;
}

void CodeKeypad::update() {
  if (slide_.update(*panel_) == PanelSlide::Started::Out) open_ = false;
}

}  // namespace roomcode
