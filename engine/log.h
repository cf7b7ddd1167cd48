#pragma once
// Two tiers of messages. Errors (a missing asset, a failed save) go to stderr as one line each.
// Debug lines go to the platform log, which on the desktop is silent unless switched on.

#include <functional>
#include <string_view>

namespace engine::log {

enum class Level { Debug, Error };

using Sink = std::function<void(Level, std::string_view tag, std::string_view message)>;

void error(std::string_view message);
void debug(std::string_view tag, std::string_view message);

// Debug lines are dropped unless enabled; errors always reach the sink.
void setDebugEnabled(bool enabled);

// Replaces where lines go (tests capture them); an empty sink restores stderr.
void setSink(Sink sink);

}  // namespace engine::log
