#pragma once
// The game's sound effects, by the names of their files (assets/sounds/<name>.wav), and the
// player's sound switch, kept in the store under "Sound": 1 on, 0 off, on when nothing is
// stored.

#include <string_view>

namespace roomcode {
class Game;
}

namespace roomcode::sound {

inline constexpr std::string_view kKeyPress = "key";
inline constexpr std::string_view kWrongEntry = "wrong";
inline constexpr std::string_view kCodeOpens = "open";
inline constexpr std::string_view kDoorSlides = "door";
inline constexpr std::string_view kStairs = "stairs";
inline constexpr std::string_view kButton = "button";
inline constexpr std::string_view kPageTurn = "page";
inline constexpr std::string_view kLettersLand = "letters";

inline constexpr std::string_view kStoreKey = "Sound";

// Starts an effect, unless sound is off.
void play(Game& game, std::string_view effect);

// At launch: off when the player switched it off. A run muted from the command line stays
// muted whatever is stored.
void applyStoredSwitch(Game& game);
bool isOn(const Game& game);
// The menu's switch: turns sound on or off and stores the choice at once.
void setOn(Game& game, bool on);

}  // namespace roomcode::sound
