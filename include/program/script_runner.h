#pragma once
// Plays a parsed script against the app. Headless it runs as fast as it can; with a window it
// paces every frame to real time and draws it, so a script can be watched. Either way the
// player may still close the window, or press keys, while it plays.

#include <cstdint>
#include <cstdio>
#include <string>
#include <string_view>

#include "engine/sound.h"
#include "program/dump.h"
#include "program/script.h"

namespace engine {
class App;
class FrameDriver;
}  // namespace engine

namespace roomcode {

struct ScriptResult {
  bool ok = true;
  std::int64_t line = 0;
  std::string message;
};

class ScriptRunner {
 public:
  // Frames run through `driver`, which paces them (or not); dumps go to `dumpOutput`, one
  // JSON object per line. From here on the sounds that start are kept for the dumps.
  ScriptRunner(engine::App& app, engine::FrameDriver& driver, std::FILE* dumpOutput);

  // Stops early, with success, when the app ends (the host closed it or the window was closed).
  ScriptResult run(const ParsedScript& script);
  // The same for a script's text, read command by command as it plays: however long the
  // script, only one of its commands is held at a time.
  ScriptResult run(std::string_view scriptText);

 private:
  std::string runCommand(const ScriptCommand& command);
  engine::App& app_;
  engine::FrameDriver& driver_;
  std::FILE* dumpOutput_;
  engine::SoundRecorder startedSounds_;
  HapticsRecord haptics_;
};

}  // namespace roomcode
