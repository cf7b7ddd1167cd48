/*
 * Supplies the log sink: SDL's log, or the browser console in an Emscripten build. The build
 * compiles one of the two writers, and sdlLogSink returns it. Both leave the tag off error lines.
 */
#include "engine/backend/sdl/sdl_log.h"

#include <SDL.h>

#ifdef __EMSCRIPTEN__
#include <emscripten.h>

#include <string>
#endif

namespace engine {
namespace {

#ifdef __EMSCRIPTEN__
// SDL's log writes a page's lines to stderr, which the page shows as errors, debug lines too.
void writeToConsole(log::Level level, std::string_view tag, std::string_view message) {
  if (level == log::Level::Error) {
    // Copied into a string because %s needs a terminating null, which a string_view need not have.
    emscripten_log(EM_LOG_CONSOLE | EM_LOG_ERROR, "%s", std::string(message).c_str());
  } else {
    const std::string line = "[" + std::string(tag) + "] " + std::string(message);
    emscripten_log(EM_LOG_CONSOLE | EM_LOG_INFO, "%s", line.c_str());
  }
}
#else
void writeToSdlLog(log::Level level, std::string_view tag, std::string_view message) {
  // The %.*s precision must be an int; it bounds the read, so the views need no copy.
  const int messageLength = static_cast<int>(message.size());
  if (level == log::Level::Error) {
    SDL_LogMessage(SDL_LOG_CATEGORY_APPLICATION, SDL_LOG_PRIORITY_ERROR, "%.*s", messageLength,
                   message.data());
  } else {
    // Tag "net" with message "up" prints "[net] up".
    SDL_LogMessage(SDL_LOG_CATEGORY_APPLICATION, SDL_LOG_PRIORITY_INFO, "[%.*s] %.*s",
                   static_cast<int>(tag.size()), tag.data(), messageLength, message.data());
  }
}
#endif

}  // namespace

log::Sink sdlLogSink() {
#ifdef __EMSCRIPTEN__
  return writeToConsole;
#else
  return writeToSdlLog;
#endif
}

}  // namespace engine
