#pragma once
// A backend without a window or input of its own: its platform's view is a surface that the SDL
// renderer draws into with SDL's software renderer, only when a screenshot is asked for.

#include <memory>

#include "engine/backend/sdl/sdl_backend.h"

namespace engine {

// With a frame size, the view opens at that size whatever size is asked for: the game as a
// larger window or a denser screen would show it.
std::unique_ptr<SdlBackend> makeOffscreenBackend(Size frameSize = {});

}  // namespace engine
