#include "engine/backend/sdl/smaller_pictures.h"

#include <algorithm>
#include <cstdint>

namespace engine {

int halvingsForScale(float scale, int levels) {
  int halvings = 0;
  while (halvings < levels && scale < 0.5f) {
    scale *= 2.0f;
    ++halvings;
  }
  return halvings;
}

namespace {

std::uint32_t pixelAt(const SDL_Surface& surface, int x, int y) {
  x = std::min(x, surface.w - 1);
  y = std::min(y, surface.h - 1);
  const auto* row = static_cast<const std::uint8_t*>(surface.pixels) + y * surface.pitch;
  return reinterpret_cast<const std::uint32_t*>(row)[x];
}

// Four ARGB pixels averaged, their colours weighted by their opacity.
std::uint32_t average(const std::uint32_t (&pixels)[4]) {
  std::uint32_t alpha = 0;
  std::uint32_t channel[3] = {0, 0, 0};
  for (const std::uint32_t p : pixels) {
    const std::uint32_t a = p >> 24;
    alpha += a;
    for (int c = 0; c < 3; ++c) channel[c] += ((p >> (16 - 8 * c)) & 0xFF) * a;
  }
  if (alpha == 0) return 0;
  std::uint32_t result = ((alpha + 2) / 4) << 24;
  for (int c = 0; c < 3; ++c) result |= ((channel[c] + alpha / 2) / alpha) << (16 - 8 * c);
  return result;
}

}  // namespace

void bleedIntoClearPixels(SDL_Surface& picture) {
  if (picture.format->format != SDL_PIXELFORMAT_ARGB8888 || SDL_MUSTLOCK(&picture)) return;
  const auto rowOf = [&](int y) {
    return reinterpret_cast<std::uint32_t*>(static_cast<std::uint8_t*>(picture.pixels) +
                                            y * picture.pitch);
  };
  for (int y = 0; y < picture.h; ++y) {
    std::uint32_t* row = rowOf(y);
    for (int x = 0; x < picture.w; ++x) {
      if ((row[x] >> 24) != 0) continue;
      // Only visible pixels are read, and only clear ones written: one pass is enough.
      std::uint32_t alpha = 0;
      std::uint32_t channel[3] = {0, 0, 0};
      for (int ny = std::max(y - 1, 0); ny <= std::min(y + 1, picture.h - 1); ++ny) {
        const std::uint32_t* near = rowOf(ny);
        for (int nx = std::max(x - 1, 0); nx <= std::min(x + 1, picture.w - 1); ++nx) {
          const std::uint32_t a = near[nx] >> 24;
          alpha += a;
          for (int c = 0; c < 3; ++c) channel[c] += ((near[nx] >> (16 - 8 * c)) & 0xFF) * a;
        }
      }
      if (alpha == 0) continue;
      std::uint32_t colour = 0;
      for (int c = 0; c < 3; ++c) colour |= ((channel[c] + alpha / 2) / alpha) << (16 - 8 * c);
      row[x] = colour;
    }
  }
}

SurfacePtr halvedPicture(SDL_Surface& picture) {
  SurfacePtr source(SDL_ConvertSurfaceFormat(&picture, SDL_PIXELFORMAT_ARGB8888, 0));
  if (!source) return nullptr;
  const int width = (source->w + 1) / 2;
  const int height = (source->h + 1) / 2;
  SurfacePtr half(SDL_CreateRGBSurfaceWithFormat(0, width, height, 32, SDL_PIXELFORMAT_ARGB8888));
  if (!half) return nullptr;
  for (int y = 0; y < height; ++y) {
    auto* row = reinterpret_cast<std::uint32_t*>(static_cast<std::uint8_t*>(half->pixels) +
                                                 y * half->pitch);
    for (int x = 0; x < width; ++x) {
      const std::uint32_t four[4] = {
          pixelAt(*source, 2 * x, 2 * y), pixelAt(*source, 2 * x + 1, 2 * y),
          pixelAt(*source, 2 * x, 2 * y + 1), pixelAt(*source, 2 * x + 1, 2 * y + 1)};
      row[x] = average(four);
    }
  }
  return half;
}

}  // namespace engine
