#include "program/script.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstdint>
#include <limits>

#include "engine/key_value_store.h"

namespace roomcode {
namespace {

constexpr double kFramesPerSecond = 60.0;
// A day of game time; anything longer is a typo, and would keep a headless run busy for hours.
constexpr double kLongestWaitSeconds = 86400.0;
// Enough of a word to recognise it in a message, in characters as shown; a script can hold a
// word of any length.
constexpr std::size_t kLongestQuotedWord = 60;
// Longer than any file name a system takes (PATH_MAX is 4096 on Linux).
constexpr std::size_t kLongestPath = 4096;
constexpr std::string_view kByteOrderMark = "\xEF\xBB\xBF";

// A word of the script as a message shows it: in quotes, cut short, and with every byte that a
// terminal would not show as itself (control bytes, and all but plain ASCII) written as \xNN.
std::string quote(std::string_view word) {
  constexpr char kHex[] = "0123456789abcdef";
  std::string shown;
  for (std::size_t i = 0; i < word.size(); ++i) {
    const auto byte = static_cast<unsigned char>(word[i]);
    const bool plain = byte >= 0x20 && byte < 0x7f && byte != '\\';
    const std::string piece =
        plain ? std::string(1, word[i]) : std::string{'\\', 'x', kHex[byte >> 4], kHex[byte & 0xf]};
    if (shown.size() + piece.size() > kLongestQuotedWord) return "'" + shown + "...'";
    shown += piece;
  }
  return "'" + shown + "'";
}

// A '#' that starts a word starts a comment, so a line may end with one.
std::string_view withoutComment(std::string_view line) {
  for (std::size_t i = 0; i < line.size(); ++i) {
    if (line[i] == '#' && (i == 0 || line[i - 1] == ' ' || line[i - 1] == '\t')) {
      return line.substr(0, i);
    }
  }
  return line;
}

std::vector<std::string_view> splitWords(std::string_view line) {
  std::vector<std::string_view> words;
  std::size_t i = 0;
  while (i < line.size()) {
    while (i < line.size() && (line[i] == ' ' || line[i] == '\t')) ++i;
    std::size_t start = i;
    while (i < line.size() && line[i] != ' ' && line[i] != '\t') ++i;
    if (i > start) words.push_back(line.substr(start, i - start));
  }
  return words;
}

std::optional<double> parseNumber(std::string_view word) {
  double value = 0;
  auto [end, error] = std::from_chars(word.data(), word.data() + word.size(), value);
  if (error != std::errc() || end != word.data() + word.size() || !std::isfinite(value)) {
    return std::nullopt;
  }
  return value;
}

std::optional<int> parseInt(std::string_view word) {
  int value = 0;
  auto [end, error] = std::from_chars(word.data(), word.data() + word.size(), value);
  if (error != std::errc() || end != word.data() + word.size()) return std::nullopt;
  return value;
}

// Parses one non-empty, non-comment line into `command`; returns an error message or "".
class LineParser {
 public:
  LineParser(std::string_view line, ScriptCommand& command)
      : line_(line), words_(splitWords(line)), command_(command) {}

  std::string parse() {
    const std::string_view name = words_[0];
    if (name == "wait") return parseWait();
    if (name == "tap") return parsePoint(ScriptOp::Tap);
    if (name == "down") return parsePoint(ScriptOp::Down);
    if (name == "move") return parsePoint(ScriptOp::Move);
    if (name == "up") return parsePoint(ScriptOp::Up);
    if (name == "key") return parseKey();
    if (name == "tilt") return parseTilt();
    if (name == "background") return parseBare(ScriptOp::Background);
    if (name == "foreground") return parseBare(ScriptOp::Foreground);
    if (name == "store") return parseStore();
    if (name == "dump") return parseBare(ScriptOp::Dump);
    if (name == "screenshot") return parseScreenshot();
    return "unknown command " + quote(name);
  }

 private:
  std::string expectWords(std::size_t count, std::string_view usage) {
    if (words_.size() == count) return "";
    return quote(words_[0]) + " takes " + std::string(usage);
  }

  std::string number(std::size_t index, double& out) {
    std::optional<double> value = parseNumber(words_[index]);
    if (!value) return quote(words_[index]) + " is not a finite number";
    out = *value;
    return "";
  }

  std::string parseBare(ScriptOp op) {
    command_.op = op;
    return expectWords(1, "nothing after it");
  }

  std::string parseWait() {
    command_.op = ScriptOp::Wait;
    double seconds = 0;
    if (auto e = expectWords(2, "one number of seconds"); !e.empty()) return e;
    if (auto e = number(1, seconds); !e.empty()) return e;
    if (seconds < 0 || seconds > kLongestWaitSeconds) {
      return "wait must be between 0 and 86400 seconds";
    }
    command_.frames = std::lround(seconds * kFramesPerSecond);
    return "";
  }

  std::string parsePoint(ScriptOp op) {
    command_.op = op;
    if (auto e = expectWords(3, "two numbers, X and Y"); !e.empty()) return e;
    if (auto e = number(1, command_.x); !e.empty()) return e;
    return number(2, command_.y);
  }

  std::string parseKey() {
    command_.op = ScriptOp::KeyBack;
    if (auto e = expectWords(2, "a key name (back)"); !e.empty()) return e;
    if (words_[1] != "back") return "unknown key " + quote(words_[1]) + " (only back)";
    return "";
  }

  std::string parseTilt() {
    command_.op = ScriptOp::Tilt;
    if (words_.size() != 3 && words_.size() != 4) return "'tilt' takes X Y and an optional Z";
    if (auto e = number(1, command_.x); !e.empty()) return e;
    if (auto e = number(2, command_.y); !e.empty()) return e;
    return words_.size() == 4 ? number(3, command_.z) : "";
  }

  std::string parseStore() {
    command_.op = ScriptOp::Store;
    if (auto e = expectWords(3, "a key and an integer"); !e.empty()) return e;
    if (!engine::KeyValueStore::isValidKey(words_[1])) {
      return quote(words_[1]) + " is not a valid key (letters, digits, '_', '-', '.')";
    }
    std::optional<int> value = parseInt(words_[2]);
    if (!value) return quote(words_[2]) + " is not a 32-bit integer";
    command_.key = std::string(words_[1]);
    command_.value = *value;
    return "";
  }

  std::string parseScreenshot() {
    command_.op = ScriptOp::Screenshot;
    // The file name is the rest of the line, so it may hold blanks.
    const std::size_t start = line_.find_first_not_of(" \t", line_.find("screenshot") + 10);
    if (start == std::string_view::npos) return "'screenshot' takes a file name";
    std::string_view path = line_.substr(start);
    while (!path.empty() && (path.back() == ' ' || path.back() == '\t')) path.remove_suffix(1);
    // Messages about the file show its whole name, so it must be one a message can show.
    if (path.size() > kLongestPath) {
      return "the file name " + quote(path) + " is longer than " + std::to_string(kLongestPath) +
             " characters";
    }
    const auto isControl = [](char c) { return static_cast<unsigned char>(c) < 0x20 || c == 0x7f; };
    if (std::any_of(path.begin(), path.end(), isControl)) {
      return "the file name " + quote(path) + " holds control characters";
    }
    command_.path = std::string(path);
    return "";
  }

  std::string_view line_;
  std::vector<std::string_view> words_;
  ScriptCommand& command_;
};

}  // namespace

std::optional<ScriptError> forEachScriptCommand(
    std::string_view text, const std::function<bool(const ScriptCommand&)>& take) {
  // Editors on Windows like to start a text file with a byte order mark.
  if (text.starts_with(kByteOrderMark)) text.remove_prefix(kByteOrderMark.size());
  std::int64_t lineNumber = 0;
  std::size_t pos = 0;
  ScriptCommand command;
  while (pos < text.size()) {
    std::size_t end = text.find('\n', pos);
    if (end == std::string_view::npos) end = text.size();
    std::string_view line = text.substr(pos, end - pos);
    pos = end + 1;
    ++lineNumber;
    if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
    line = withoutComment(line);
    if (line.find_first_not_of(" \t") == std::string_view::npos) continue;

    command = ScriptCommand{};
    command.line = lineNumber;
    if (std::string message = LineParser(line, command).parse(); !message.empty()) {
      return ScriptError{lineNumber, std::move(message)};
    }
    if (!take(command)) break;
  }
  return std::nullopt;
}

ParsedScript parseScript(std::string_view text) {
  ParsedScript script;
  script.error = forEachScriptCommand(text, [&script](const ScriptCommand& command) {
    script.commands.push_back(command);
    return true;
  });
  return script;
}

}  // namespace roomcode
