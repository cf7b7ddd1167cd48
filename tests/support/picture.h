#pragma once
// Built assets as the tests see them: decoded to straight RGBA, read pixel by pixel in the
// picture's own coordinates (origin top left, y down).

#include <cstdint>
#include <string>
#include <vector>

namespace testing_support {

struct Rgba {
  std::uint8_t r = 0, g = 0, b = 0, a = 0;
  friend bool operator==(const Rgba&, const Rgba&) = default;
};

struct Picture {
  int width = 0;
  int height = 0;
  std::vector<Rgba> pixels;  // row by row from the top

  const Rgba& at(int x, int y) const { return pixels[static_cast<std::size_t>(y) * width + x]; }
};

// The folder the build draws the game's assets into.
std::string builtAssetPath(const std::string& assetPath);

// Decodes a PNG or JPEG; throws std::runtime_error with the reason when it cannot.
Picture loadPicture(const std::string& filePath);

struct PictureSize {
  int width = 0;
  int height = 0;
};

// The size a PNG or JPEG states in its header, without decoding the pixels (the same size
// loadPicture gives); throws std::runtime_error when the file states none.
PictureSize pictureSize(const std::string& filePath);

}  // namespace testing_support
