#pragma once
// Scripts of inputs for the fixed-clock game: one command per line, '#' starts a comment.
//
//   wait SECONDS        run round(SECONDS × 60) frames
//   tap X Y             touch down, one frame, touch up at the same point (design units)
//   down X Y | move X Y | up X Y
//   key back            release the back key
//   tilt X Y [Z]        an accelerometer reading, in units of standard gravity
//   background | foreground
//   store KEY INT       save an integer as the game would (start from any progress)
//   dump                print the running screen as one line of JSON on stdout
//   screenshot FILE     save the current frame as a PNG file

#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace roomcode {

enum class ScriptOp {
  Wait,
  Tap,
  Down,
  Move,
  Up,
  KeyBack,
  Tilt,
  Background,
  Foreground,
  Store,
  Dump,
  Screenshot
};

struct ScriptCommand {
  ScriptOp op = ScriptOp::Dump;
  std::int64_t line = 0;
  long frames = 0;             // wait
  double x = 0, y = 0, z = 0;  // touches and tilt
  std::string key;             // store
  int value = 0;               // store
  std::string path;            // screenshot
};

struct ScriptError {
  std::int64_t line = 0;
  std::string message;
};

struct ParsedScript {
  std::vector<ScriptCommand> commands;
  std::optional<ScriptError> error;  // the first bad line; commands are then incomplete
};

ParsedScript parseScript(std::string_view text);

// Parses the commands one at a time, handing each to `take` as it is read, and stops at the
// first bad line (returned) or when `take` says false. Nothing is kept, so a long script takes
// no more memory than its text.
std::optional<ScriptError> forEachScriptCommand(
    std::string_view text, const std::function<bool(const ScriptCommand&)>& take);

}  // namespace roomcode
