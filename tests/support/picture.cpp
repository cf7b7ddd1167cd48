#include "support/picture.h"

#include <SDL.h>
#include <SDL_image.h>

#include <memory>
#include <stdexcept>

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
    const auto* row = static_cast<const std::uint8_t*>(rgba->pixels) + y * rgba->pitch;
    for (int x = 0; x < rgba->w; ++x) {
      const std::uint8_t* p = row + x * 4;
      picture.pixels.push_back({p[0], p[1], p[2], p[3]});
    }
  }
  return picture;
}

}  // namespace testing_support
