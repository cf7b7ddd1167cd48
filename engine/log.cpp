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
  if (gSink) {
    gSink(level, tag, message);
  } else {
    writeToStderr(level, tag, message);
  }
}

}  // namespace

void error(std::string_view message) { emit(Level::Error, "", message); }

void debug(std::string_view tag, std::string_view message) {
  if (gDebugEnabled) emit(Level::Debug, tag, message);
}

void setDebugEnabled(bool enabled) { gDebugEnabled = enabled; }

Sink setSink(Sink sink) { return std::exchange(gSink, std::move(sink)); }

}  // namespace engine::log
