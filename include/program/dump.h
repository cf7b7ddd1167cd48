#pragma once
// The running screen as one JSON object: its name, the game time, the stored progress, every
// node (kind, name, picture or text, world position, scaled size, scale, visibility, z-order,
// tint, children), the screen's own fields, a hash of the whole scene's state, the sound effects
// `startedSounds` heard and the vibrations `haptics` felt since the dump before (none without a
// recorder).

#include <nlohmann/json.hpp>
#include <string>
#include <vector>

namespace engine {
class App;
class SoundRecorder;
}  // namespace engine

namespace roomcode {

// The vibrations the app starts while this lives. A device's vibration leaves nothing on
// screen, so the dump lists them instead.
class HapticsRecord {
 public:
  explicit HapticsRecord(engine::App& app);
  ~HapticsRecord();
  HapticsRecord(const HapticsRecord&) = delete;
  HapticsRecord& operator=(const HapticsRecord&) = delete;

  // The vibrations started since the previous call, in order.
  std::vector<std::string> take();

 private:
  engine::App& app_;
  std::vector<std::string> started_;
};

nlohmann::json dumpRunningScreen(engine::App& app, engine::SoundRecorder* startedSounds,
                                 HapticsRecord* haptics = nullptr);

}  // namespace roomcode
