#include "game/levels/tilt_note.h"

#include <cmath>
#include <memory>

#include "engine/app.h"
#include "engine/bitmap_label.h"
#include "engine/key_value_store.h"
#include "engine/sprite.h"
#include "game/app/game.h"
#include "game/app/language.h"
#include "game/app/screen.h"
#include "game/host/host_bridge.h"
#include "game/levels/room_pictures.h"

namespace roomcode {
namespace {

// On the wall above the door: clear of the floor in front of it, where the balls start, and of
// the clue pictures of both tilt levels. Under the balls, so it never hides one.
constexpr float kAtX = 0.5f;
constexpr float kAtY = 0.8f;
// The strip, smaller: a hint, not a message.
constexpr float kStripScale = 0.75f;
constexpr float kTextScale = 0.5f;

}  // namespace

std::string TiltNote::storeKey(int level) { return "Tilted" + std::to_string(level); }

bool TiltNote::showsOn(const Game& game, int level) {
  return game.store().getInt(storeKey(level), 0) == 0;
}

void TiltNote::addTo(Game& game, engine::Node& room, int level, int z) {
  game_ = &game;
  level_ = level;
  if (!showsOn(game, level)) return;
  auto strip = engine::Sprite::create(game.textures(), std::string(kStrip));
  strip->setName(std::string(kNodeName));
  strip->setFeedbackOnly(true);
  strip->setScale(kStripScale);
  strip->setPosition(visiblePoint(game.app(), kAtX, kAtY));
  const std::string_view note = HostBridge::tiltsByArrowKeys(game.host()) ? kKeysText : kPhoneText;
  auto label = engine::BitmapLabel::create(game.fonts(), std::string(room_pictures::kHintFont),
                                           roomcode::text(game, note));
  label->setFitLimit(textRoomOnStrip(strip->contentSize(), kTextScale));
  label->setScale(kTextScale);
  label->setPosition(0.5f * strip->contentSize().width, 0.5f * strip->contentSize().height);
  strip->addChild(std::move(label));
  note_ = room.addChild(std::move(strip), z);
  note_->scheduleOnce(
      [this] {
        shownLongEnough_ = true;
        if (tilted_) removeNote();
      },
      kLeastSeconds);
}

void TiltNote::onReading(const engine::TiltReading& reading) {
  if (note_ == nullptr || tilted_) return;
  // Written so that a reading that is not a number counts as no tilt.
  if (!(std::abs(reading.x) >= kLeastTilt || std::abs(reading.y) >= kLeastTilt)) return;
  tilted_ = true;
  // Remembered at once: the player has found out how to tilt, even if the room is left
  // before the note has gone.
  engine::KeyValueStore& store = game_->store();
  store.setInt(storeKey(level_), 1);
  store.flush();
  if (shownLongEnough_) removeNote();
}

void TiltNote::removeNote() {
  note_->removeFromParent();
  note_ = nullptr;
}

}  // namespace roomcode
