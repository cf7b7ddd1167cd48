#include "engine/backend/sdl/sdl_services.h"

#include <SDL.h>

#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <utility>

namespace engine {
std::string sdlUserDataFolder(const std::string& appName) {
#if defined(__linux__) && !defined(__ANDROID__)
  // The data folder's standard takes an empty or relative XDG_DATA_HOME for an unset one (the
  // default, ~/.local/share), where SDL would put the folder at the root or in the working one.
  if (const char* dataHome = std::getenv("XDG_DATA_HOME"); dataHome && dataHome[0] != '/') {
    unsetenv("XDG_DATA_HOME");
  }
#endif
  // An empty organisation is left out of the path: ~/.local/share/<app>/ on Linux.
  char* path = SDL_GetPrefPath("", appName.c_str());
  if (!path) return {};
  std::string folder(path);
  SDL_free(path);
  return folder;
}

namespace {

bool fail(std::string* error, std::string why) {
  if (error) *error = std::move(why);
  return false;
}

}  // namespace

bool sdlReadFile(const std::string& filePath, std::size_t maxBytes, std::string& bytes,
                 std::string* error) {
  namespace fs = std::filesystem;
  std::error_code failure;
  const fs::file_status status = fs::status(filePath, failure);
  // What the file system does not hold may still be among a phone app's packaged assets.
  if (fs::exists(status) && !fs::is_regular_file(status)) return fail(error, "not a regular file");
  SDL_RWops* file = SDL_RWFromFile(filePath.c_str(), "rb");
  if (file == nullptr) return fail(error, fs::exists(status) ? SDL_GetError() : "not found");
  bytes.clear();
  char buffer[16384];
  std::size_t got = 0;
  while (bytes.size() <= maxBytes && (got = SDL_RWread(file, buffer, 1, sizeof buffer)) > 0) {
    bytes.append(buffer, got);
  }
  SDL_RWclose(file);
  if (bytes.size() > maxBytes)
    return fail(error, "larger than " + std::to_string(maxBytes) + " bytes");
  return true;
}

bool sdlHasFile(const std::string& filePath) {
  namespace fs = std::filesystem;
  std::error_code failure;
  const fs::file_status status = fs::status(filePath, failure);
  if (fs::exists(status)) return fs::is_regular_file(status);
  // Not in the file system, but perhaps among a phone app's packaged assets.
  SDL_RWops* file = SDL_RWFromFile(filePath.c_str(), "rb");
  if (file == nullptr) return false;
  SDL_RWclose(file);
  return true;
}

double sdlClockSeconds() {
  return static_cast<double>(SDL_GetPerformanceCounter()) /
         static_cast<double>(SDL_GetPerformanceFrequency());
}

// One sleep, never a busy wait: waking a little late costs nothing, as the frame driver turns
// the late time into frames.
void sdlSleepUntil(double seconds) {
  const double remaining = seconds - sdlClockSeconds();
  if (remaining > 0.0) SDL_Delay(static_cast<Uint32>(std::ceil(remaining * 1000.0)));
}

}  // namespace engine
