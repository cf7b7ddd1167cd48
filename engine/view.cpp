#include "engine/view.h"

#include <algorithm>
#include <cmath>
#include <utility>

namespace engine {

View::View(std::string name, Size frameSize)
    : name_(std::move(name)), frameSize_(frameSize), designSize_(frameSize) {}

void View::setDesignResolution(Size designSize, ResolutionPolicy policy) {
  designSize_ = designSize;
  policy_ = policy;
}

PixelRect View::safeArea() const {
  if (policy_ != ResolutionPolicy::ExactFitOrLetterbox) {
    return {0, 0, frameSize_.width, frameSize_.height};
  }
  const Insets& in = safeInsets_;
  return {in.left, in.top, std::max(0.0f, frameSize_.width - in.left - in.right),
          std::max(0.0f, frameSize_.height - in.top - in.bottom)};
}

bool View::keepsShape() const {
  if (policy_ != ResolutionPolicy::ExactFitOrLetterbox) return false;
  const PixelRect safe = safeArea();
  if (safe.width <= 0 || safe.height <= 0) return false;
  if (designSize_.width <= 0 || designSize_.height <= 0) return false;
  const float frameShape = safe.width / safe.height;
  const float designShape = designSize_.width / designSize_.height;
  return std::fabs(frameShape / designShape - 1.0f) > kShapeTolerance;
}

bool View::isLetterboxed() const {
  return !(viewport() == PixelRect{0, 0, frameSize_.width, frameSize_.height});
}

PixelRect View::viewport() const {
  const PixelRect safe = safeArea();
  if (!keepsShape()) return safe;
  const float scale = std::min(safe.width / designSize_.width, safe.height / designSize_.height);
  const float width = designSize_.width * scale;
  const float height = designSize_.height * scale;
  return {safe.x + (safe.width - width) / 2, safe.y + (safe.height - height) / 2, width, height};
}

namespace {

// Where a band after the design (right or below) begins. A design edge between two pixels
// belongs to the band, which continues the same picture there; and a renderer that rounds a
// rectangle's corner and size each to whole pixels may end the design's pictures a pixel
// before that, so the band starts one pixel earlier again rather than leave a seam.
float bandAfter(float edge) {
  const float whole = std::floor(edge);
  return whole == edge ? edge : whole - 1.0f;
}

}  // namespace

std::vector<PixelRect> View::outsideAreas() const {
  std::vector<PixelRect> areas;
  if (!isLetterboxed()) return areas;
  const Size size = frameSize_;
  const PixelRect area = viewport();
  const float top = std::max(0.0f, std::ceil(area.y));
  const float bottom = std::min(size.height, bandAfter(area.y + area.height));
  const float left = std::max(0.0f, std::ceil(area.x));
  const float right = std::min(size.width, bandAfter(area.x + area.width));
  if (top > 0) areas.push_back({0, 0, size.width, top});
  if (bottom < size.height) areas.push_back({0, bottom, size.width, size.height - bottom});
  if (left > 0) areas.push_back({0, top, left, bottom - top});
  if (right < size.width) areas.push_back({right, top, size.width - right, bottom - top});
  return areas;
}

bool View::dimsOutside() const {
  if (!isLetterboxed()) return false;
  return frameSize_.width > frameSize_.height * kWidestLitShape;
}

bool View::showsDesignAt(Vec2 framePoint) const {
  const PixelRect area = viewport();
  return framePoint.x >= area.x && framePoint.x < area.x + area.width && framePoint.y >= area.y &&
         framePoint.y < area.y + area.height;
}

Vec2 View::frameToDesign(Vec2 framePoint) const {
  const PixelRect area = viewport();
  if (area.width <= 0 || area.height <= 0) return {};
  const float sx = designSize_.width / area.width;
  const float sy = designSize_.height / area.height;
  return {(framePoint.x - area.x) * sx, designSize_.height - (framePoint.y - area.y) * sy};
}

PixelRect View::designToFrame(const Rect& designRect) const {
  if (designSize_.width <= 0 || designSize_.height <= 0) return {};
  const PixelRect area = viewport();
  const float sx = area.width / designSize_.width;
  const float sy = area.height / designSize_.height;
  return {area.x + designRect.x * sx, area.y + (designSize_.height - designRect.maxY()) * sy,
          designRect.width * sx, designRect.height * sy};
}

float View::pixelsPerDesignUnit(Size drawable) const {
  if (designSize_.width <= 0 || designSize_.height <= 0) return 1.0f;
  if (frameSize_.width <= 0 || frameSize_.height <= 0) return 1.0f;
  const PixelRect area = viewport();
  const float across = area.width / designSize_.width * drawable.width / frameSize_.width;
  const float down = area.height / designSize_.height * drawable.height / frameSize_.height;
  return std::max(across, down);
}

}  // namespace engine
