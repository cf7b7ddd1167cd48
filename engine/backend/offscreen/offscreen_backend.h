#pragma once
// A backend without a window or input of its own that draws, with SDL's software renderer,
// only when a screenshot is asked for.

#include <memory>

#include "engine/backend/platform.h"

namespace engine {

// With a frame size, the view opens at that size whatever size is asked for: the game as a
// larger window or a denser screen would show it.
std::unique_ptr<Backend> makeOffscreenBackend(Size frameSize = {});

}  // namespace engine
