#include "engine/backend/sdl/sdl_services.h"

#include <SDL.h>

#include <cmath>

namespace engine {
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

// One sleep, never a busy wait: waking a little late costs nothing, as the frame driver turns
// the late time into frames.
void sdlSleepUntil(double seconds) {
  const double remaining = seconds - sdlClockSeconds();
  if (remaining > 0.0) SDL_Delay(static_cast<Uint32>(std::ceil(remaining * 1000.0)));
}

}  // namespace engine
