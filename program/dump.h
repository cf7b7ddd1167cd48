#pragma once
// The running screen as one JSON object: its name, the game time, the stored progress, every
// node (kind, name, picture or text, world position, scaled size, scale, visibility, z-order,
// tint, children), the screen's own fields, and a hash of the whole scene's state.

#include <nlohmann/json.hpp>

namespace engine {
class App;
}

namespace roomcode {

nlohmann::json dumpRunningScreen(engine::App& app);

}  // namespace roomcode
