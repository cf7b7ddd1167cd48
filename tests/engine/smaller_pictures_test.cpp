// Halving a picture before drawing it much smaller: how often, and what the halves hold.

#include "engine/backend/sdl/smaller_pictures.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <random>
#include <vector>

namespace {

engine::SurfacePtr pictureOf(int width, int height, const std::vector<std::uint32_t>& pixels) {
  engine::SurfacePtr picture(
      SDL_CreateRGBSurfaceWithFormat(0, width, height, 32, SDL_PIXELFORMAT_ARGB8888));
  for (int y = 0; y < height; ++y) {
    auto* row = reinterpret_cast<std::uint32_t*>(static_cast<std::uint8_t*>(picture->pixels) +
                                                 y * picture->pitch);
    for (int x = 0; x < width; ++x) row[x] = pixels[static_cast<std::size_t>(y * width + x)];
  }
  return picture;
}

std::uint32_t pixel(const SDL_Surface& picture, int x, int y) {
  return reinterpret_cast<const std::uint32_t*>(static_cast<const std::uint8_t*>(picture.pixels) +
                                                y * picture.pitch)[x];
}

TEST(SmallerPicturesTest, APictureIsHalvedUntilLessThanAHalvingIsLeftToTheFilter) {
  struct Case {
    float scale;
    int halvings;
  };
  for (const Case c : {Case{2.0f, 0}, Case{1.0f, 0}, Case{0.5f, 0}, Case{0.49f, 1}, Case{0.3f, 1},
                       Case{0.25f, 1}, Case{0.24f, 2}, Case{0.1f, 3}, Case{0.01f, 3}}) {
    EXPECT_EQ(engine::halvingsForScale(c.scale, 3), c.halvings) << c.scale;
  }
  EXPECT_EQ(engine::halvingsForScale(0.1f, 1), 1) << "never more than asked for";
}

// A white stroke on clear pixels that hold black, as a picture's clear pixels do: the half
// keeps the stroke white where it is only partly covered, and half as opaque.
TEST(SmallerPicturesTest, AHalfAveragesByOpacitySoClearPixelsDoNotDarkenEdges) {
  const std::uint32_t white = 0xFFFFFFFF;
  const std::uint32_t clear = 0x00000000;
  const std::uint32_t red = 0xFFFF0000;
  const engine::SurfacePtr picture = pictureOf(5, 2,
                                               {white, clear, red, red, white,  //
                                                white, clear, red, red, clear});
  const engine::SurfacePtr half = engine::halvedPicture(*picture);
  ASSERT_NE(half, nullptr);
  ASSERT_EQ(half->w, 3) << "an odd width rounds up";
  ASSERT_EQ(half->h, 1);
  EXPECT_EQ(pixel(*half, 0, 0), 0x80FFFFFFu) << "half covered, white";
  EXPECT_EQ(pixel(*half, 1, 0), red);
  EXPECT_EQ(pixel(*half, 2, 0), 0x80FFFFFFu) << "the last column stands in for the missing one";
}

// The plain reading of halving: each pixel of the half from the two by two it covers, the last
// row and column standing in for missing ones, colours weighted by opacity.
std::vector<std::uint32_t> halvedFourAtATime(const SDL_Surface& picture) {
  const auto at = [&](int x, int y) {
    return pixel(picture, std::min(x, picture.w - 1), std::min(y, picture.h - 1));
  };
  std::vector<std::uint32_t> half;
  for (int y = 0; y < (picture.h + 1) / 2; ++y) {
    for (int x = 0; x < (picture.w + 1) / 2; ++x) {
      std::uint32_t alpha = 0;
      std::uint32_t channel[3] = {0, 0, 0};
      for (const std::uint32_t p : {at(2 * x, 2 * y), at(2 * x + 1, 2 * y), at(2 * x, 2 * y + 1),
                                    at(2 * x + 1, 2 * y + 1)}) {
        alpha += p >> 24;
        for (int c = 0; c < 3; ++c) channel[c] += ((p >> (16 - 8 * c)) & 0xFF) * (p >> 24);
      }
      std::uint32_t result = 0;
      if (alpha != 0) {
        result = ((alpha + 2) / 4) << 24;
        for (int c = 0; c < 3; ++c) result |= ((channel[c] + alpha / 2) / alpha) << (16 - 8 * c);
      }
      half.push_back(result);
    }
  }
  return half;
}

std::vector<std::uint32_t> pixelsOf(const SDL_Surface& picture) {
  std::vector<std::uint32_t> pixels;
  for (int y = 0; y < picture.h; ++y) {
    for (int x = 0; x < picture.w; ++x) pixels.push_back(pixel(picture, x, y));
  }
  return pixels;
}

// 32-bit pixels of random colours, a share of them visible (of random or full alpha), the rest
// clear; the bytes that pad a row past its width hold a pattern of their own.
std::vector<std::uint8_t> randomPixels(std::mt19937& random, int width, int height, int pitch,
                                       double visibleShare, bool opaque) {
  std::vector<std::uint8_t> bytes(static_cast<std::size_t>(pitch * height), 0xEE);
  std::bernoulli_distribution visible(visibleShare);
  std::uniform_int_distribution<std::uint32_t> any;
  for (int y = 0; y < height; ++y) {
    auto* row = reinterpret_cast<std::uint32_t*>(bytes.data() + y * pitch);
    for (int x = 0; x < width; ++x) {
      const std::uint32_t colour = any(random) & 0x00FFFFFF;
      const std::uint32_t alpha = !visible(random) ? 0 : opaque ? 255 : 1 + any(random) % 255;
      row[x] = alpha << 24 | colour;
    }
  }
  return bytes;
}

// Font pages (nearly all clear), backgrounds (wholly opaque, some in blocks of clear), soft
// edges between, odd and even sizes, rows padded past their width, and a picture in another
// pixel format.
TEST(SmallerPicturesTest, HalvingMatchesTheFourPixelRuleOnEveryKindOfPicture) {
  struct Case {
    int width;
    int height;
    double visibleShare;
    int pitchPadding;
    bool opaque = false;  // visible pixels wholly opaque
    Uint32 format = SDL_PIXELFORMAT_ARGB8888;
  };
  std::mt19937 random(24);
  for (const Case c :
       {Case{1, 1, 1.0, 0}, Case{1, 7, 0.5, 0}, Case{7, 1, 0.5, 0}, Case{2, 2, 0.5, 0},
        Case{37, 23, 0.02, 0}, Case{37, 23, 0.5, 0}, Case{38, 24, 0.9, 0},
        Case{64, 64, 0.9, 0, true}, Case{33, 17, 1.0, 0, true}, Case{31, 17, 0.3, 12},
        Case{31, 17, 0.7, 8, true}, Case{21, 13, 0.6, 0, false, SDL_PIXELFORMAT_ABGR8888}}) {
    const int pitch = c.width * 4 + c.pitchPadding;
    std::vector<std::uint8_t> bytes =
        randomPixels(random, c.width, c.height, pitch, c.visibleShare, c.opaque);
    engine::SurfacePtr picture(
        SDL_CreateRGBSurfaceWithFormatFrom(bytes.data(), c.width, c.height, 32, pitch, c.format));
    ASSERT_NE(picture, nullptr);
    engine::SurfacePtr asArgb(SDL_ConvertSurfaceFormat(picture.get(), SDL_PIXELFORMAT_ARGB8888, 0));
    ASSERT_NE(asArgb, nullptr);
    const engine::SurfacePtr half = engine::halvedPicture(*picture);
    ASSERT_NE(half, nullptr);
    ASSERT_EQ(half->format->format, SDL_PIXELFORMAT_ARGB8888);
    ASSERT_EQ(half->w, (c.width + 1) / 2);
    ASSERT_EQ(half->h, (c.height + 1) / 2);
    EXPECT_EQ(pixelsOf(*half), halvedFourAtATime(*asArgb))
        << c.width << " x " << c.height << ", " << c.visibleShare << " visible, rows padded by "
        << c.pitchPadding << ", format " << SDL_GetPixelFormatName(c.format);
  }
}

TEST(SmallerPicturesTest, ClearPixelsTakeTheColourOfTheVisibleOnesBesideThem) {
  const std::uint32_t blue = 0xFF0000FF;
  const std::uint32_t halfRed = 0x80FF0000;
  const engine::SurfacePtr picture = pictureOf(4, 1, {blue, 0x00000000, halfRed, 0x00000000});
  engine::bleedIntoClearPixels(*picture);
  // Between blue (opacity 255) and red (opacity 128): weighted by opacity, still clear.
  EXPECT_EQ(pixel(*picture, 1, 0), 0x005500AAu);
  EXPECT_EQ(pixel(*picture, 0, 0), blue) << "visible pixels are left as they are";
  EXPECT_EQ(pixel(*picture, 3, 0), 0x00FF0000u);
  const engine::SurfacePtr allClear = pictureOf(2, 2, {0, 0, 0, 0});
  engine::bleedIntoClearPixels(*allClear);
  EXPECT_EQ(pixel(*allClear, 1, 1), 0u) << "nothing beside it to take a colour from";
}

// The plain reading of the rule: each clear pixel, the nine around it.
void bleedNineAtATime(SDL_Surface& picture) {
  const auto rowOf = [&](int y) {
    return reinterpret_cast<std::uint32_t*>(static_cast<std::uint8_t*>(picture.pixels) +
                                            y * picture.pitch);
  };
  for (int y = 0; y < picture.h; ++y) {
    for (int x = 0; x < picture.w; ++x) {
      if ((rowOf(y)[x] >> 24) != 0) continue;
      std::uint32_t alpha = 0;
      std::uint32_t channel[3] = {0, 0, 0};
      for (int ny = std::max(y - 1, 0); ny <= std::min(y + 1, picture.h - 1); ++ny) {
        for (int nx = std::max(x - 1, 0); nx <= std::min(x + 1, picture.w - 1); ++nx) {
          const std::uint32_t p = rowOf(ny)[nx];
          alpha += p >> 24;
          for (int c = 0; c < 3; ++c) channel[c] += ((p >> (16 - 8 * c)) & 0xFF) * (p >> 24);
        }
      }
      if (alpha == 0) continue;
      std::uint32_t colour = 0;
      for (int c = 0; c < 3; ++c) colour |= ((channel[c] + alpha / 2) / alpha) << (16 - 8 * c);
      rowOf(y)[x] = colour;
    }
  }
}

// Pictures from nearly all clear (a font page) to nearly all visible, thin and wide, with
// clear pixels that hold colours of their own, one whose rows are padded past its width, and
// opaque ones with a clear pixel here and there.
TEST(SmallerPicturesTest, BleedingMatchesTheNinePixelRuleOnEveryKindOfPicture) {
  struct Case {
    int width;
    int height;
    double visibleShare;
    int pitchPadding;
    bool opaque = false;  // visible pixels wholly opaque, as in a background
  };
  std::mt19937 random(24);
  for (const Case c :
       {Case{1, 1, 0.5, 0}, Case{1, 9, 0.3, 0}, Case{9, 1, 0.3, 0}, Case{2, 2, 0.5, 0},
        Case{37, 23, 0.02, 0}, Case{37, 23, 0.3, 0}, Case{37, 23, 0.9, 0}, Case{64, 64, 0.005, 0},
        Case{31, 17, 0.2, 12}, Case{40, 30, 0.99, 0, true}, Case{40, 30, 1.0, 0, true}}) {
    const int pitch = c.width * 4 + c.pitchPadding;
    std::vector<std::uint8_t> bytes =
        randomPixels(random, c.width, c.height, pitch, c.visibleShare, c.opaque);
    std::vector<std::uint8_t> expected = bytes;
    engine::SurfacePtr picture(SDL_CreateRGBSurfaceWithFormatFrom(
        bytes.data(), c.width, c.height, 32, pitch, SDL_PIXELFORMAT_ARGB8888));
    engine::SurfacePtr reference(SDL_CreateRGBSurfaceWithFormatFrom(
        expected.data(), c.width, c.height, 32, pitch, SDL_PIXELFORMAT_ARGB8888));
    ASSERT_NE(picture, nullptr);
    ASSERT_NE(reference, nullptr);
    engine::bleedIntoClearPixels(*picture);
    bleedNineAtATime(*reference);
    EXPECT_EQ(bytes, expected) << c.width << " x " << c.height << ", " << c.visibleShare
                               << " visible, rows padded by " << c.pitchPadding;
  }
}

}  // namespace
