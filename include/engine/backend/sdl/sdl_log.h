#pragma once
// The platform's log where SDL runs the game: SDL's log, which on a phone is the system log,
// and in a page the browser's console. On the desktop the log stays stderr, and this sink is
// not installed.

#include "engine/log.h"

namespace engine {

// Errors at SDL's error priority; debug lines, "[tag] message", at its info priority (SDL
// drops lines below that unless told otherwise, and which debug lines exist is the engine's
// choice already). In a page: console.error and console.info.
log::Sink sdlLogSink();

}  // namespace engine
