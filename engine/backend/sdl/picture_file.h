#pragma once
// Picture files in and out of the SDL backend, with the care files from outside need: only a
// regular file is read or replaced (a FIFO would block, a device never end), its header is
// checked before anything is decoded (a small file may claim a picture of gigabytes), and a
// screenshot lands whole or not at all.

#include <SDL.h>

#include <optional>
#include <string>

namespace engine {

struct PictureSize {
  int width = 0;
  int height = 0;
};

// The file's bytes, and in *size the picture's size its header gives; nullopt with the reason
// (one line) when it is no picture the game takes.
std::optional<std::string> readPictureFile(const std::string& path, std::string& reason,
                                           PictureSize* size = nullptr);

// An SDL stream that appends everything written to it to `out`; closing it frees it.
SDL_RWops* appendingRWops(std::string& out);

// Writes beside `path`, checks the write, and renames into place; false with the reason.
bool writeWholeFile(const std::string& path, const std::string& bytes, std::string& reason);

}  // namespace engine
