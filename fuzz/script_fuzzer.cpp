// Scripts are written by hand or by --record. Every command parseScript accepts must be one the
// runner can play as it stands: taken from the line it names, with its fields inside their
// documented ranges. An error names a line of the text that holds a command, and every command
// line before it has given its command.

#include <algorithm>
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <string_view>
#include <vector>

#include "engine/key_value_store.h"
#include "fuzz/property.h"
#include "program/script.h"

namespace {

using roomcode::requireProperty;
using roomcode::ScriptCommand;
using roomcode::ScriptOp;

// A day of game time at 60 frames a second.
constexpr long kMostWaitFrames = 86400L * 60;

struct OpWord {
  ScriptOp op;
  std::string_view word;
};

constexpr OpWord kOpWords[] = {
    {ScriptOp::Wait, "wait"},
    {ScriptOp::Tap, "tap"},
    {ScriptOp::Down, "down"},
    {ScriptOp::Move, "move"},
    {ScriptOp::Up, "up"},
    {ScriptOp::KeyBack, "key"},
    {ScriptOp::Tilt, "tilt"},
    {ScriptOp::Background, "background"},
    {ScriptOp::Foreground, "foreground"},
    {ScriptOp::Store, "store"},
    {ScriptOp::Dump, "dump"},
    {ScriptOp::Screenshot, "screenshot"},
};

std::string_view wordOf(ScriptOp op) {
  for (const OpWord& entry : kOpWords) {
    if (entry.op == op) return entry.word;
  }
  roomcode::propertyViolated("a command has an op no script word gives");
}

// Numbered from 1 as the documented format numbers them: a final '\n' ends the last line rather
// than starting an empty one, a '\r' at the end of a line belongs to the line break, and a byte
// order mark before the first line is no part of it.
std::vector<std::string_view> linesOf(std::string_view text) {
  if (text.starts_with("\xEF\xBB\xBF")) text.remove_prefix(3);
  std::vector<std::string_view> lines;
  while (!text.empty()) {
    const std::size_t end = std::min(text.find('\n'), text.size());
    std::string_view line = text.substr(0, end);
    if (line.ends_with('\r')) line.remove_suffix(1);
    lines.push_back(line);
    text.remove_prefix(std::min(end + 1, text.size()));
  }
  return lines;
}

constexpr std::string_view kBlanks = " \t";

std::string_view firstWord(std::string_view line) {
  const std::size_t start = line.find_first_not_of(kBlanks);
  if (start == std::string_view::npos) return {};
  line.remove_prefix(start);
  return line.substr(0, line.find_first_of(kBlanks));
}

// A word starting with '#' starts a comment that runs to the end of the line.
bool holdsCommand(std::string_view line) {
  const std::string_view word = firstWord(line);
  return !word.empty() && !word.starts_with('#');
}

// A message quotes at most a short piece of any word, and shows every byte a terminal would
// act on (or show as something else) as an escape.
constexpr std::size_t kLongestMessage = 240;

bool isShowable(std::string_view text) {
  return std::none_of(text.begin(), text.end(), [](char c) {
    return static_cast<unsigned char>(c) < 0x20 || static_cast<unsigned char>(c) == 0x7f;
  });
}

bool isPlainText(std::string_view text) {
  return std::all_of(text.begin(), text.end(), [](char c) {
    return static_cast<unsigned char>(c) >= 0x20 && static_cast<unsigned char>(c) < 0x7f;
  });
}

bool isPoint(ScriptOp op) {
  return op == ScriptOp::Tap || op == ScriptOp::Down || op == ScriptOp::Move || op == ScriptOp::Up;
}

void checkFields(const ScriptCommand& command) {
  const ScriptOp op = command.op;
  const long mostFrames = op == ScriptOp::Wait ? kMostWaitFrames : 0;
  requireProperty(command.frames >= 0 && command.frames <= mostFrames, "wait frames out of range");

  const bool finite =
      std::isfinite(command.x) && std::isfinite(command.y) && std::isfinite(command.z);
  const bool takesXY = isPoint(op) || op == ScriptOp::Tilt;
  requireProperty(finite, "a coordinate is not finite");
  requireProperty(takesXY || (command.x == 0 && command.y == 0),
                  "x or y on a command that takes none");
  requireProperty(op == ScriptOp::Tilt || command.z == 0, "z on a command other than tilt");

  if (op == ScriptOp::Store) {
    requireProperty(engine::KeyValueStore::isValidKey(command.key), "store with an invalid key");
  } else {
    requireProperty(command.key.empty() && command.value == 0, "key or value on a non-store");
  }

  if (op == ScriptOp::Screenshot) {
    const std::string_view path = command.path;
    const bool trimmed = !path.empty() && kBlanks.find(path.front()) == std::string_view::npos &&
                         kBlanks.find(path.back()) == std::string_view::npos;
    requireProperty(trimmed, "screenshot path empty or not trimmed of blanks");
    requireProperty(
        path.find(" #") == std::string_view::npos && path.find("\t#") == std::string_view::npos,
        "screenshot path holds a comment");
    requireProperty(path.size() <= 4096 && isShowable(path),
                    "screenshot path too long or with control bytes for a message");
  } else {
    requireProperty(command.path.empty(), "path on a command other than screenshot");
  }
}

bool isLineOf(std::int64_t line, const std::vector<std::string_view>& lines) {
  return line >= 1 && static_cast<std::size_t>(line) <= lines.size();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string_view text(reinterpret_cast<const char*>(data), size);
  const roomcode::ParsedScript script = roomcode::parseScript(text);
  const std::vector<std::string_view> lines = linesOf(text);

  std::int64_t previousLine = 0;
  for (const ScriptCommand& command : script.commands) {
    requireProperty(isLineOf(command.line, lines), "a command names a line outside the text");
    requireProperty(command.line > previousLine, "commands out of line order");
    requireProperty(firstWord(lines[command.line - 1]) == wordOf(command.op),
                    "a command's op is not the word its line starts with");
    checkFields(command);
    previousLine = command.line;
  }

  std::size_t linesRead = lines.size();
  if (script.error) {
    const roomcode::ScriptError& error = *script.error;
    requireProperty(isLineOf(error.line, lines), "an error names a line outside the text");
    requireProperty(holdsCommand(lines[error.line - 1]), "an error on a blank or comment line");
    requireProperty(!error.message.empty(), "an error without a message");
    requireProperty(error.message.size() <= kLongestMessage, "an error message too long to read");
    requireProperty(isPlainText(error.message), "an error message with raw bytes");
    linesRead = static_cast<std::size_t>(error.line - 1);
  }
  std::size_t commandLines = 0;
  for (std::size_t i = 0; i < linesRead; ++i) commandLines += holdsCommand(lines[i]) ? 1 : 0;
  requireProperty(commandLines == script.commands.size(),
                  "a command line before the end or the error gave no command");
  return 0;
}
