#pragma once
// Two tiers of messages. Errors (a missing asset, a failed save) always reach the platform's
// log, one line each; debug lines only when switched on. A message is shown on one line
// whatever bytes it quotes (a path or a file's text): control bytes are written as \xNN.
//
// The platform's log is stderr unless the program's entry installs another sink: the phone's
// sends lines on to SDL's log, which hands them to the system log, and the page's to the
// browser's console (engine/backend/sdl/sdl_log.h). The core itself knows no platform.

#include <functional>
#include <string>
#include <string_view>
#include <utility>

namespace engine::log {

enum class Level { Debug, Error };

using Sink = std::function<void(Level, std::string_view tag, std::string_view message)>;

// The text with its control bytes (a newline, an escape) written as \xNN.
std::string oneLine(std::string_view text);

void error(std::string_view message);
void debug(std::string_view tag, std::string_view message);

// Debug lines are dropped unless enabled; errors always reach the sink.
void setDebugEnabled(bool enabled);

// Replaces where lines go and returns where they went; an empty sink is stderr.
Sink setSink(Sink sink);

// Sends lines to `sink` while alive, then back to where they went before: how an entry installs
// the platform's log for its run, and how a test captures lines.
class ScopedSink {
 public:
  explicit ScopedSink(Sink sink) : previous_(setSink(std::move(sink))) {}
  ~ScopedSink() { setSink(std::move(previous_)); }
  ScopedSink(const ScopedSink&) = delete;
  ScopedSink& operator=(const ScopedSink&) = delete;

 private:
  Sink previous_;
};

}  // namespace engine::log
