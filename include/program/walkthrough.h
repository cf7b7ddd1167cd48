#pragma once
// The walkthrough: a script that plays the whole game from launch as a person would, made
// from the level catalogue (every room of the packs played) and the room's layout table.

#include <string>

#include "game/levels/data/catalogue.h"

namespace roomcode {

// With a folder for shots, each room is photographed with its hint panel open and with its
// keypad open (DIR/levelNN-hint.png, DIR/levelNN-keypad.png).
std::string makeWalkthroughScript(const Catalogue& catalogue, const std::string& shotsFolder = "");

}  // namespace roomcode
