#pragma once
// The data of one level: everything that makes one room differ from another. The room
// machinery (LevelRoom) is the same for every level and reads nothing else.

#include <cstdint>
#include <string>
#include <vector>

namespace roomcode {

enum class Mechanics {
  PushDoor,  // no keypad: a touch on the door opens it
  Keypad,    // the code keypad opens the door
  Tilt,      // the keypad, plus balls that roll when the phone is tilted
};

// One clue picture, placed by its centre at fractions of the visible size.
struct PropSpec {
  std::string image;  // the asset path the room loads
  float x = 0.0f;
  float y = 0.0f;
  int z = 2;
  float scale = 1.0f;
};

// A tint as a room file writes it, 0 … 255 per channel. The data stands apart from the
// engine; the room turns it into the engine's colour.
struct Tint {
  std::uint8_t r = 255;
  std::uint8_t g = 255;
  std::uint8_t b = 255;
  friend constexpr bool operator==(Tint, Tint) = default;
};

// The pure tints a ball's letter names (R, G, B); a ball of any other tint has no letter.
inline constexpr Tint kRedTint{255, 0, 0};
inline constexpr Tint kGreenTint{0, 255, 0};
inline constexpr Tint kBlueTint{0, 0, 255};

// One ball of a tilt level: where it starts (fractions of the visible size, from the visible
// origin), its tint, and the impulse one unit of tilt gives it each frame along x and y.
struct TiltBall {
  float x = 0.0f;
  float y = 0.0f;
  Tint color;
  float gainX = 0.0f;
  float gainY = 0.0f;
};

// One room as its pack gives it, numbered in the order of all the packs played.
struct LevelSpec {
  int number = 0;
  std::string background;
  std::vector<PropSpec> props;
  std::string hintText;      // character for character, blanks included
  bool hintByVideo = false;  // the hint shows only after the video button is tapped
  std::string answerCode;
  Mechanics mechanics = Mechanics::Keypad;
  float hintScale = 0.3f;
  std::vector<TiltBall> tiltBalls;  // in the order they are made and pushed
};

// The keypad takes at most this many digits, so no code may be longer.
inline constexpr std::size_t kLongestEntry = 7;

}  // namespace roomcode
