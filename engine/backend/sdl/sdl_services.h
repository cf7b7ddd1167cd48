#pragma once
// What the SDL window and the offscreen backend share besides drawing: the per-user folder,
// asset files read through SDL (which, on the phone, reads them out of the app's package) and
// the clock.

#include <string>

namespace engine {

// The per-user folder for this app, made if missing; "" when the platform has none.
std::string sdlUserDataFolder(const std::string& appName);

// Reads a whole file through SDL_RWops. On failure says why in *error.
bool sdlReadFile(const std::string& filePath, std::string& bytes, std::string* error);

double sdlClockSeconds();
void sdlSleepUntil(double seconds);

}  // namespace engine
