/*
 * loadPicture decodes through SDL_image and converts to one byte order, while pictureSize reads
 * the header bytes itself and never calls SDL. Both throw with the file's path in the message; for
 * pictureSize a file that cannot be opened reads as no bytes and ends in the same exception as an
 * unknown format.
 */
#include "support/picture.h"

#include <SDL.h>
#include <SDL_image.h>

#include <algorithm>
#include <fstream>
#include <iterator>
#include <memory>
#include <optional>
#include <stdexcept>
#include <vector>

namespace testing_support {

std::string builtAssetPath(const std::string& assetPath) {
  return std::string(ROOMCODE_BUILT_ASSETS) + "/" + assetPath;
}

Picture loadPicture(const std::string& filePath) {
  struct Free {
    void operator()(SDL_Surface* s) const { SDL_FreeSurface(s); }
  };
  std::unique_ptr<SDL_Surface, Free> decoded(IMG_Load(filePath.c_str()));
  if (!decoded) throw std::runtime_error(filePath + ": " + IMG_GetError());
  std::unique_ptr<SDL_Surface, Free> rgba(
      SDL_ConvertSurfaceFormat(decoded.get(), SDL_PIXELFORMAT_RGBA32, 0));
  if (!rgba) throw std::runtime_error(filePath + ": " + SDL_GetError());
  Picture picture{rgba->w, rgba->h, {}};
  picture.pixels.reserve(static_cast<std::size_t>(rgba->w) * rgba->h);
  for (int y = 0; y < rgba->h; ++y) {
    // Rows lie pitch bytes apart, which may be more than w * 4, so each row's start is worked out
    // from the pitch.
    const auto* row = static_cast<const std::uint8_t*>(rgba->pixels) + y * rgba->pitch;
    for (int x = 0; x < rgba->w; ++x) {
      const std::uint8_t* p = row + x * 4;
      picture.pixels.push_back({p[0], p[1], p[2], p[3]});
    }
  }
  return picture;
}

namespace {

// Most significant byte first: 0x03, 0x20 gives 3 * 256 + 32 = 800. The caller keeps at + count
// within the bytes.
int bigEndian(const std::vector<unsigned char>& bytes, std::size_t at, int count) {
  int value = 0;
  for (int i = 0; i < count; ++i) value = (value << 8) | bytes[at + std::size_t(i)];
  return value;
}

// A JPEG's size stands in its start-of-frame segment, after any number of others.
std::optional<PictureSize> jpegSize(const std::vector<unsigned char>& bytes) {
  std::size_t at = 2;
  while (at + 9 < bytes.size() && bytes[at] == 0xFF) {
    const unsigned char marker = bytes[at + 1];
    // C4, C8 and CC lie in this range but start no frame, so they are skipped like other segments.
    const bool startOfFrame =
        marker >= 0xC0 && marker <= 0xCF && marker != 0xC4 && marker != 0xC8 && marker != 0xCC;
    if (startOfFrame) return PictureSize{bigEndian(bytes, at + 7, 2), bigEndian(bytes, at + 5, 2)};
    // A segment's length counts its own two bytes but not the marker's two: a length of 16 moves
    // on by 18.
    at += 2 + std::size_t(bigEndian(bytes, at + 2, 2));
  }
  return std::nullopt;
}

}  // namespace

PictureSize pictureSize(const std::string& filePath) {
  std::ifstream in(filePath, std::ios::binary);
  const std::vector<unsigned char> bytes{std::istreambuf_iterator<char>(in),
                                         std::istreambuf_iterator<char>()};
  constexpr unsigned char kPng[] = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n'};
  // Signature, chunk length and chunk type take 16 bytes; width and height follow, so 24 bytes
  // hold both.
  if (bytes.size() >= 24 && std::equal(std::begin(kPng), std::end(kPng), bytes.begin())) {
    return {bigEndian(bytes, 16, 4), bigEndian(bytes, 20, 4)};
  }
  if (bytes.size() > 2 && bytes[0] == 0xFF && bytes[1] == 0xD8) {
    if (const std::optional<PictureSize> size = jpegSize(bytes)) return *size;
  }
  throw std::runtime_error(filePath + ": states no picture size");
}

}  // namespace testing_support
