#include "engine/view.h"

#include <utility>

namespace engine {
namespace {

ContextAttributes gContextAttributes;

}  // namespace

View::View(std::string name, Size frameSize)
    : name_(std::move(name)), frameSize_(frameSize), designSize_(frameSize) {}

void View::setDesignResolution(Size designSize, ResolutionPolicy policy) {
  designSize_ = designSize;
  policy_ = policy;
}

Vec2 View::frameToDesign(Vec2 framePoint) const {
  if (frameSize_.width <= 0 || frameSize_.height <= 0) return {};
  const float sx = designSize_.width / frameSize_.width;
  const float sy = designSize_.height / frameSize_.height;
  return {framePoint.x * sx, designSize_.height - framePoint.y * sy};
}

PixelRect View::designToFrame(const Rect& designRect) const {
  if (designSize_.width <= 0 || designSize_.height <= 0) return {};
  const float sx = frameSize_.width / designSize_.width;
  const float sy = frameSize_.height / designSize_.height;
  return {designRect.x * sx, (designSize_.height - designRect.maxY()) * sy,
          designRect.width * sx, designRect.height * sy};
}

void View::setContextAttributes(const ContextAttributes& attributes) {
  gContextAttributes = attributes;
}

const ContextAttributes& View::contextAttributes() { return gContextAttributes; }

}  // namespace engine
