/*
 * Plays a script against a running app by turning each command into an input event, a run of
 * frames, a store write or an output file. Both run overloads hand their commands to runCommand,
 * which reports a failure as a non-empty message. The overloads attach the command's line to that
 * message and stop there. An app that has ended also stops the script, but this does not count as
 * a failure.
 */
#include "program/script_runner.h"

#include <filesystem>

#include "engine/app.h"
#include "engine/frame_driver.h"
#include "engine/input_event.h"
#include "engine/key_value_store.h"
#include "program/dump.h"

namespace roomcode {

ScriptRunner::ScriptRunner(engine::App& app, engine::FrameDriver& driver, std::FILE* dumpOutput)
    : app_(app),
      driver_(driver),
      dumpOutput_(dumpOutput),
      startedSounds_(app.sounds()),
      haptics_(app) {}

ScriptResult ScriptRunner::run(const ParsedScript& script) {
  // A parse error refuses the whole script here, before its first command has touched the app.
  if (script.error) return ScriptResult{false, script.error->line, script.error->message};
  for (const ScriptCommand& command : script.commands) {
    if (app_.hasEnded()) break;
    if (std::string message = runCommand(command); !message.empty()) {
      return ScriptResult{false, command.line, std::move(message)};
    }
  }
  return {};
}

ScriptResult ScriptRunner::run(std::string_view scriptText) {
  ScriptResult result;
  const std::optional<ScriptError> error =
      forEachScriptCommand(scriptText, [&](const ScriptCommand& command) {
        // False asks for no more commands. The result keeps its initial value, so an ended app
        // gives the same outcome as reaching the last command.
        if (app_.hasEnded()) return false;
        if (std::string message = runCommand(command); !message.empty()) {
          result = ScriptResult{false, command.line, std::move(message)};
          return false;
        }
        return true;
      });
  // A command that failed keeps its own line and message; the parse error is reported only when no
  // command failed.
  if (error && result.ok) return ScriptResult{false, error->line, error->message};
  return result;
}

// Returns an empty string on success, otherwise the message for the caller's ScriptResult.
std::string ScriptRunner::runCommand(const ScriptCommand& command) {
  using engine::InputEvent;
  using engine::InputType;
  const engine::Vec2 point{static_cast<float>(command.x), static_cast<float>(command.y)};
  switch (command.op) {
    case ScriptOp::Wait:
      driver_.runFrames(command.frames);
      break;
    case ScriptOp::Tap:
      app_.dispatch(InputEvent::touch(InputType::TouchBegan, point));
      // One frame passes with the finger down, so the app gets an update between press and
      // release.
      driver_.runFrames(1);
      app_.dispatch(InputEvent::touch(InputType::TouchEnded, point));
      break;
    case ScriptOp::Down:
      app_.dispatch(InputEvent::touch(InputType::TouchBegan, point));
      break;
    case ScriptOp::Move:
      app_.dispatch(InputEvent::touch(InputType::TouchMoved, point));
      break;
    case ScriptOp::Up:
      app_.dispatch(InputEvent::touch(InputType::TouchEnded, point));
      break;
    case ScriptOp::KeyBack:
      app_.dispatch(InputEvent::keyReleased(engine::KeyCode::Back));
      break;
    case ScriptOp::Tilt:
      // Tilt takes the command's numbers directly, not the float point above, and stamps the
      // reading with game time rather than wall time.
      app_.dispatch(InputEvent::tiltReading({command.x, command.y, command.z, app_.gameTime()}));
      break;
    case ScriptOp::Background:
      app_.dispatch(InputEvent::lifecycle(InputType::Background));
      break;
    case ScriptOp::Foreground:
      app_.dispatch(InputEvent::lifecycle(InputType::Foreground));
      break;
    case ScriptOp::Store:
      app_.store().setInt(command.key, command.value);
      // Reported here, so the script waits for the disk even where saves run in the background.
      if (!app_.store().flush() || !app_.store().waitUntilSaved()) {
        // Reached when the flush fails, which skips the wait, or when the wait reports a failed
        // save.
        return "could not save " + command.key;
      }
      break;
    case ScriptOp::Dump: {
      // Replace rather than throw on a text that is not UTF-8.
      const std::string line = dumpRunningScreen(app_, &startedSounds_, &haptics_)
                                   .dump(-1, ' ', false, nlohmann::json::error_handler_t::replace) +
                               "\n";
      std::fwrite(line.data(), 1, line.size(), dumpOutput_);
      // Flushing after each dump lets a reader at the other end see the line before the next
      // command runs.
      std::fflush(dumpOutput_);
      break;
    }
    case ScriptOp::Screenshot: {
      std::string error;
      // The folder is made as needed, so a script can photograph into a fresh folder.
      const std::filesystem::path folder = std::filesystem::path(command.path).parent_path();
      std::error_code ignored;
      // A bare file name has no parent folder to make. An error here is dropped because the
      // screenshot that follows fails with its own message.
      if (!folder.empty()) std::filesystem::create_directories(folder, ignored);
      if (!app_.saveScreenshot(command.path, &error)) {
        return "cannot save screenshot " + command.path + ": " + error;
      }
      break;
    }
  }
  return "";
}

}  // namespace roomcode
