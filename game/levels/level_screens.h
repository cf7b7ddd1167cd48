#pragma once
// The screen of level 1 … 30.

#include <memory>

#include "engine/scene.h"

namespace roomcode {

std::unique_ptr<engine::Scene> createLevelScreen(int level);

}  // namespace roomcode
