#pragma once
// The running screen as one JSON object: its name, the game time, the stored progress, every
// node (kind, name, picture or text, world position, scaled size, scale, visibility, z-order,
// tint, children), the screen's own fields, a hash of the whole scene's state, and the sound
// effects `startedSounds` heard since the dump before (none without a recorder).

#include <nlohmann/json.hpp>

namespace engine {
class App;
class SoundRecorder;
}  // namespace engine

namespace roomcode {

nlohmann::json dumpRunningScreen(engine::App& app, engine::SoundRecorder* startedSounds);

}  // namespace roomcode
