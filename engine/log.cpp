#include "engine/log.h"

#include <cstdio>
#include <string>
#include <utility>

namespace engine::log {
namespace {

bool gDebugEnabled = false;
Sink gSink;

void writeToStderr(Level level, std::string_view tag, std::string_view message) {
  if (level == Level::Debug) {
    std::fprintf(stderr, "[%.*s] %.*s\n", static_cast<int>(tag.size()), tag.data(),
                 static_cast<int>(message.size()), message.data());
  } else {
    std::fprintf(stderr, "%.*s\n", static_cast<int>(message.size()), message.data());
  }
}

void emit(Level level, std::string_view tag, std::string_view message) {
  const std::string line = oneLine(message);
  if (gSink) {
    gSink(level, tag, line);
  } else {
    writeToStderr(level, tag, line);
  }
}

}  // namespace

std::string oneLine(std::string_view text) {
  std::string line;
  for (const char c : text) {
    const auto byte = static_cast<unsigned char>(c);
    if (byte >= 0x20 && byte != 0x7f) {
      line += c;
      continue;
    }
    char escaped[5];
    std::snprintf(escaped, sizeof escaped, "\\x%02x", byte);
    line += escaped;
  }
  return line;
}

void error(std::string_view message) { emit(Level::Error, "", message); }

void debug(std::string_view tag, std::string_view message) {
  if (gDebugEnabled) emit(Level::Debug, tag, message);
}

void setDebugEnabled(bool enabled) { gDebugEnabled = enabled; }

Sink setSink(Sink sink) { return std::exchange(gSink, std::move(sink)); }

}  // namespace engine::log
