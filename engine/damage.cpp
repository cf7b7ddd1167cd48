/*
 * Compares two quad lists position by position and turns the differences into separate frame areas
 * to draw again. Each differing pair gives its old and new rectangles, widened and clipped to the
 * frame. Overlapping ones are joined until none remain, and their summed area then decides between
 * a partial and a whole redraw.
 */
#include "engine/damage.h"

#include <algorithm>
#include <cmath>

namespace engine {
namespace {

// A quad's pixels, widened to whole pixels and by one more on each side: linear filtering of
// a scaled picture reaches a pixel past its edge.
PixelRect touchedPixels(const PixelRect& r, Size frame) {
  // A span from x = 10.3 to 14.5 becomes 9 to 16; one wholly outside the frame ends up with zero
  // width.
  const float left = std::max(0.0f, std::floor(r.x) - 1.0f);
  const float top = std::max(0.0f, std::floor(r.y) - 1.0f);
  const float right = std::min(frame.width, std::ceil(r.x + r.width) + 1.0f);
  const float bottom = std::min(frame.height, std::ceil(r.y + r.height) + 1.0f);
  return {left, top, std::max(0.0f, right - left), std::max(0.0f, bottom - top)};
}

PixelRect unite(const PixelRect& a, const PixelRect& b) {
  const float left = std::min(a.x, b.x);
  const float top = std::min(a.y, b.y);
  return {left, top, std::max(a.x + a.width, b.x + b.width) - left,
          std::max(a.y + a.height, b.y + b.height) - top};
}

// Joins rectangles until none overlaps another: each area is then drawn once.
void mergeOverlapping(std::vector<PixelRect>& areas) {
  // The search starts over after each join, since the grown rectangle may now reach one already
  // passed. Every join removes a rectangle, so the loop ends.
  for (bool merged = true; merged;) {
    merged = false;
    for (std::size_t i = 0; i < areas.size() && !merged; ++i) {
      for (std::size_t j = i + 1; j < areas.size(); ++j) {
        if (!overlaps(areas[i], areas[j])) continue;
        areas[i] = unite(areas[i], areas[j]);
        areas.erase(areas.begin() + static_cast<std::ptrdiff_t>(j));
        merged = true;
        break;
      }
    }
  }
}

}  // namespace

bool overlaps(const PixelRect& a, const PixelRect& b) {
  return a.x < b.x + b.width && b.x < a.x + a.width && a.y < b.y + b.height && b.y < a.y + a.height;
}

bool findChangedAreas(const std::vector<Quad>& shown, const std::vector<Quad>& next, Size frame,
                      std::vector<PixelRect>& areas) {
  areas.clear();
  if (shown.size() != next.size()) return false;
  for (std::size_t i = 0; i < next.size(); ++i) {
    if (shown[i] == next[i]) continue;
    // The old place must be redrawn too, or the moved quad would stay visible there.
    for (const PixelRect& rect : {shown[i].dest, next[i].dest}) {
      const PixelRect pixels = touchedPixels(rect, frame);
      if (pixels.width > 0 && pixels.height > 0) areas.push_back(pixels);
    }
  }
  mergeOverlapping(areas);
  float changed = 0.0f;
  for (const PixelRect& area : areas) changed += area.width * area.height;
  return changed <= kWholeRedrawShare * frame.width * frame.height;
}

}  // namespace engine
