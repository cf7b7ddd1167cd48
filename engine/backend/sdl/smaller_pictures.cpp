#include "engine/backend/sdl/smaller_pictures.h"

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <optional>
#include <vector>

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

// Four ARGB pixels averaged, their colours weighted by their opacity. A font page is mostly
// clear and a background wholly opaque: a block wholly either takes a short way to the same
// result (with all four opaque, the weighted mean is the plain one, rounded alike).
std::uint32_t average(std::uint32_t p0, std::uint32_t p1, std::uint32_t p2, std::uint32_t p3) {
  if (((p0 | p1 | p2 | p3) >> 24) == 0) return 0;
  std::uint32_t result = 0;
  if ((p0 & p1 & p2 & p3) >> 24 == 0xFF) {
    result = 0xFF000000;
    for (int shift = 0; shift < 24; shift += 8) {
      const std::uint32_t sum = ((p0 >> shift) & 0xFF) + ((p1 >> shift) & 0xFF) +
                                ((p2 >> shift) & 0xFF) + ((p3 >> shift) & 0xFF);
      result |= ((sum + 2) / 4) << shift;
    }
    return result;
  }
  const std::uint32_t pixels[4] = {p0, p1, p2, p3};
  std::uint32_t alpha = 0;
  std::uint32_t channel[3] = {0, 0, 0};
  for (const std::uint32_t p : pixels) {
    const std::uint32_t a = p >> 24;
    alpha += a;
    for (int c = 0; c < 3; ++c) channel[c] += ((p >> (16 - 8 * c)) & 0xFF) * a;
  }
  result = ((alpha + 2) / 4) << 24;
  for (int c = 0; c < 3; ++c) result |= ((channel[c] + alpha / 2) / alpha) << (16 - 8 * c);
  return result;
}

const std::uint32_t* rowOf(const SDL_Surface& surface, int y) {
  return reinterpret_cast<const std::uint32_t*>(static_cast<const std::uint8_t*>(surface.pixels) +
                                                y * surface.pitch);
}

}  // namespace

namespace {

// What a row holds, found in one pass the compiler can widen: whether any pixel in it is
// visible and whether any is clear.
struct RowKinds {
  bool anyVisible = false;
  bool anyClear = false;
};

RowKinds kindsOf(const std::uint32_t* row, int width) {
  std::uint32_t any = 0;
  std::uint32_t all = 0xFFFFFFFF;
  for (int x = 0; x < width; ++x) {
    any |= row[x];
    all &= row[x] | 0x00FFFFFF;  // a clear pixel's alpha clears some bit of `all`'s top byte
  }
  bool anyClear = false;
  if ((all >> 24) != 0xFF) {
    for (int x = 0; x < width && !anyClear; ++x) anyClear = (row[x] >> 24) == 0;
  }
  return {(any >> 24) != 0, anyClear};
}

// The opacity of a column's pixels in the rows around one (above, at and below), and their
// colours weighted by it: the nine pixels around a pixel are three columns' sums.
class ColumnSums {
 public:
  explicit ColumnSums(int width) : alpha_(static_cast<std::size_t>(width)) {
    for (auto& c : channel_) c.resize(static_cast<std::size_t>(width));
  }

  void sum(const std::vector<const std::uint32_t*>& rows, int from, int to) {
    for (int x = from; x <= to; ++x) {
      std::uint32_t a = 0;
      std::uint32_t c[3] = {0, 0, 0};
      for (const std::uint32_t* row : rows) {
        const std::uint32_t p = row[x];
        const std::uint32_t pa = p >> 24;
        a += pa;
        for (int i = 0; i < 3; ++i) c[i] += ((p >> (16 - 8 * i)) & 0xFF) * pa;
      }
      const auto at = static_cast<std::size_t>(x);
      alpha_[at] = a;
      for (int i = 0; i < 3; ++i) channel_[i][at] = c[i];
    }
  }

  // The colour of the visible pixels in columns `from` to `to`, weighted by their opacity;
  // nothing where none is visible.
  std::optional<std::uint32_t> colourOf(int from, int to) const {
    std::uint32_t alpha = 0;
    for (int x = from; x <= to; ++x) alpha += alpha_[static_cast<std::size_t>(x)];
    if (alpha == 0) return std::nullopt;
    std::uint32_t colour = 0;
    for (int c = 0; c < 3; ++c) {
      std::uint32_t weighted = 0;
      for (int x = from; x <= to; ++x) weighted += channel_[c][static_cast<std::size_t>(x)];
      colour |= ((weighted + alpha / 2) / alpha) << (16 - 8 * c);
    }
    return colour;
  }

 private:
  std::vector<std::uint32_t> alpha_;
  std::vector<std::uint32_t> channel_[3];
};

}  // namespace

// Font pages are mostly clear and backgrounds wholly opaque: rows without a clear pixel, or
// with nothing visible around them, are skipped whole, and in the others only the runs of clear
// pixels are summed, each pixel read three times (as part of a column) instead of nine. Only
// visible pixels are read and only clear ones written, so the order makes no difference to the
// result.
void bleedIntoClearPixels(SDL_Surface& picture) {
  if (picture.format->format != SDL_PIXELFORMAT_ARGB8888 || SDL_MUSTLOCK(&picture)) return;
  const int width = picture.w;
  const int height = picture.h;
  if (width <= 0 || height <= 0) return;
  const auto rowOf = [&](int y) {
    return reinterpret_cast<std::uint32_t*>(static_cast<std::uint8_t*>(picture.pixels) +
                                            y * picture.pitch);
  };
  std::vector<RowKinds> rows(static_cast<std::size_t>(height));
  for (int y = 0; y < height; ++y) rows[static_cast<std::size_t>(y)] = kindsOf(rowOf(y), width);
  ColumnSums sums(width);
  std::vector<const std::uint32_t*> around;
  for (int y = 0; y < height; ++y) {
    if (!rows[static_cast<std::size_t>(y)].anyClear) continue;
    around.clear();
    for (int ny = std::max(y - 1, 0); ny <= std::min(y + 1, height - 1); ++ny) {
      if (rows[static_cast<std::size_t>(ny)].anyVisible) around.push_back(rowOf(ny));
    }
    if (around.empty()) continue;
    std::uint32_t* row = rowOf(y);
    for (int x = 0; x < width; ++x) {
      if ((row[x] >> 24) != 0) continue;
      int end = x;
      while (end + 1 < width && (row[end + 1] >> 24) == 0) ++end;
      sums.sum(around, std::max(x - 1, 0), std::min(end + 1, width - 1));
      for (; x <= end; ++x) {
        const std::optional<std::uint32_t> colour =
            sums.colourOf(std::max(x - 1, 0), std::min(x + 1, width - 1));
        if (colour) row[x] = *colour;
      }
    }
  }
}

// A row's alphas are gathered two pixels at a time without a branch and looked at once a row:
// the page scans each background of the densest set on its main thread, where pixel by pixel
// the scan took most of a slow phone's task.
bool isOpaque(const SDL_Surface& picture) {
  if (picture.format->format != SDL_PIXELFORMAT_ARGB8888 || SDL_MUSTLOCK(&picture)) return false;
  constexpr std::uint64_t kAlphas = 0xFF000000FF000000u;
  const auto width = static_cast<std::size_t>(picture.w);
  for (int y = 0; y < picture.h; ++y) {
    const auto* row = static_cast<const std::uint8_t*>(picture.pixels) +
                      static_cast<std::ptrdiff_t>(y) * picture.pitch;
    std::uint64_t alphas = kAlphas;
    std::size_t x = 0;
    for (; x + 2 <= width; x += 2) {
      std::uint64_t pair;
      std::memcpy(&pair, row + 4 * x, sizeof pair);
      alphas &= pair;
    }
    if (x < width) {
      std::uint32_t last;
      std::memcpy(&last, row + 4 * x, sizeof last);
      alphas &= last | 0xFF00000000000000u;
    }
    if ((alphas & kAlphas) != kAlphas) return false;
  }
  return true;
}

// A picture of another format is converted first; the game's own are ARGB8888 already and are
// read where they lie. The last row and column of an odd size stand in for the missing ones.
SurfacePtr halvedPicture(SDL_Surface& picture) {
  SurfacePtr converted;
  const SDL_Surface* source = &picture;
  if (picture.format->format != SDL_PIXELFORMAT_ARGB8888 || SDL_MUSTLOCK(&picture)) {
    converted.reset(SDL_ConvertSurfaceFormat(&picture, SDL_PIXELFORMAT_ARGB8888, 0));
    if (!converted) return nullptr;
    source = converted.get();
  }
  const int width = (source->w + 1) / 2;
  const int height = (source->h + 1) / 2;
  SurfacePtr half(SDL_CreateRGBSurfaceWithFormat(0, width, height, 32, SDL_PIXELFORMAT_ARGB8888));
  if (!half) return nullptr;
  const int pairs = source->w / 2;  // columns of halves with both their source columns
  for (int y = 0; y < height; ++y) {
    const std::uint32_t* top = rowOf(*source, 2 * y);
    const std::uint32_t* bottom = rowOf(*source, std::min(2 * y + 1, source->h - 1));
    auto* row = reinterpret_cast<std::uint32_t*>(static_cast<std::uint8_t*>(half->pixels) +
                                                 y * half->pitch);
    for (int x = 0; x < pairs; ++x) {
      row[x] = average(top[2 * x], top[2 * x + 1], bottom[2 * x], bottom[2 * x + 1]);
    }
    if (pairs < width) {
      const int last = source->w - 1;
      row[pairs] = average(top[last], top[last], bottom[last], bottom[last]);
    }
  }
  return half;
}

}  // namespace engine
