#pragma once
// A backend without a window or input of its own that draws, with SDL's software renderer,
// only when a screenshot is asked for.

#include <memory>

#include "engine/backend/backend.h"

namespace engine {

std::unique_ptr<Backend> makeOffscreenBackend();

}  // namespace engine
