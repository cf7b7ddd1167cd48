#pragma once
// The note a tilt room shows until the player has tilted there once: how this device tilts.
// A phone is tilted; a window takes the arrow keys, and so does a page on a computer. The
// host tells which (HostBridge::tiltsByArrowKeys), as it does for the store pages.
//
// The store keeps each level once tilted, so the note shows on the visits before the first
// tilt and never again, in later runs neither. It only answers the player and is left out of
// the state hash.

#include <string>
#include <string_view>

#include "engine/input_event.h"
#include "engine/node.h"

namespace roomcode {

class Game;

class TiltNote {
 public:
  static constexpr std::string_view kPhoneText = "Tilt the phone";
  static constexpr std::string_view kKeysText = "Arrow keys tilt";
  static constexpr std::string_view kNodeName = "tiltNote";
  // A phone's sensor reads from the moment the room starts, and one held upright already
  // tilts the balls: the note stays this long whatever the readings, so it is seen.
  static constexpr double kLeastSeconds = 2.0;
  // Less than this, on both axes, is a phone lying flat or the arrow keys let go: no tilt.
  static constexpr double kLeastTilt = 0.1;

  // The picture the note is written on.
  static constexpr std::string_view kStrip = "Image/note.png";

  // The store key that says the player has tilted level `level`.
  static std::string storeKey(int level);
  // Whether a visit of level `level` now shows the note.
  static bool showsOn(const Game& game, int level);

  // Adds the note to `room` at `z` unless the level has been tilted before.
  void addTo(Game& game, engine::Node& room, int level, int z);
  // Every reading of the room's visit.
  void onReading(const engine::TiltReading& reading);

  bool isShowing() const { return note_ != nullptr; }

 private:
  void removeNote();

  Game* game_ = nullptr;
  engine::Node* note_ = nullptr;
  int level_ = 0;
  bool tilted_ = false;
  bool shownLongEnough_ = false;
};

}  // namespace roomcode
