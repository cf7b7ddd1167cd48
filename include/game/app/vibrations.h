#pragma once
// The game's vibrations, which the host plays in its own patterns, and the player's vibration
// switch, kept in the store under "Vibration": 1 on, 0 off, on when nothing is stored. Where
// the device cannot vibrate there is neither vibration nor switch.

#include <string_view>

namespace roomcode {
class Game;
}

namespace roomcode::vibration {

inline constexpr std::string_view kKeyPress = "key";
inline constexpr std::string_view kWrongEntry = "wrong";
inline constexpr std::string_view kCodeOpens = "open";

inline constexpr std::string_view kStoreKey = "Vibration";

// Starts a vibration, unless vibration is off or the device has none.
void vibrate(Game& game, std::string_view vibration);

// At launch: asks the host whether the device can vibrate, and turns vibration off when the
// player switched it off.
void findDeviceAndApplyStoredSwitch(Game& game);
bool canVibrate(const Game& game);
bool isOn(const Game& game);
// The menu's switch: turns vibration on or off and stores the choice at once.
void setOn(Game& game, bool on);

}  // namespace roomcode::vibration
