#include "engine/backend/sdl/sdl_services.h"

#include <SDL.h>

#include <thread>

namespace engine {
namespace {

// SDL_Delay may oversleep by a scheduler tick, so the last milliseconds are spent yielding.
constexpr double kYieldingSeconds = 0.002;

}  // namespace

std::string sdlUserDataFolder(const std::string& appName) {
  // An empty organisation is left out of the path: ~/.local/share/<app>/ on Linux.
  char* path = SDL_GetPrefPath("", appName.c_str());
  if (!path) return {};
  std::string folder(path);
  SDL_free(path);
  return folder;
}

bool sdlReadFile(const std::string& filePath, std::string& bytes, std::string* error) {
  SDL_RWops* file = SDL_RWFromFile(filePath.c_str(), "rb");
  if (file == nullptr) {
    if (error) *error = SDL_GetError();
    return false;
  }
  bytes.clear();
  char buffer[16384];
  std::size_t got = 0;
  while ((got = SDL_RWread(file, buffer, 1, sizeof buffer)) > 0) bytes.append(buffer, got);
  SDL_RWclose(file);
  return true;
}

double sdlClockSeconds() {
  return static_cast<double>(SDL_GetPerformanceCounter()) /
         static_cast<double>(SDL_GetPerformanceFrequency());
}

void sdlSleepUntil(double seconds) {
  for (double now = sdlClockSeconds(); now < seconds; now = sdlClockSeconds()) {
    const double remaining = seconds - now;
    if (remaining > kYieldingSeconds) {
      SDL_Delay(static_cast<Uint32>((remaining - kYieldingSeconds) * 1000.0));
    } else {
      std::this_thread::yield();
    }
  }
}

}  // namespace engine
