#pragma once
// What the SDL window and the offscreen backend share besides drawing: the per-user folder,
// asset files read through SDL (which, on the phone, reads them out of the app's package) and
// the clock.

#include <string>

namespace engine {

// The per-user folder for this app, made if missing; "" when the platform has none.
std::string sdlUserDataFolder(const std::string& appName);

// Whether a file is there to read, in the file system or among a phone app's packaged assets.
bool sdlHasFile(const std::string& filePath);

// The one reader of the game's files: through SDL_RWops, which reads an Android app's
// packaged assets as well as files. A file that is on the file system must be a regular one
// (a FIFO would block, a device never end), and none may be larger than `maxBytes`. On
// failure says why in *error, in a few words.
bool sdlReadFile(const std::string& filePath, std::size_t maxBytes, std::string& bytes,
                 std::string* error);

double sdlClockSeconds();
void sdlSleepUntil(double seconds);

}  // namespace engine
