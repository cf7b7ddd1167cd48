#pragma once
// The screens of the catalogue's levels.

#include <memory>

#include "engine/scene.h"
#include "game/levels/data/catalogue.h"

namespace roomcode {

class Game;

// The screen of a level of the catalogue; an empty scene for any other number.
std::unique_ptr<engine::Scene> createLevelScreen(Game& game, int level);

}  // namespace roomcode
