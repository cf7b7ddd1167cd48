#pragma once
// The view: the frame (window or offscreen surface, in pixels) and the design surface that is
// stretched over it. Only the exact-fit policy exists: x and y are scaled independently so the
// whole design surface fills the frame; the visible size is the design size and the visible
// origin (0, 0), whatever the frame's shape.

#include <string>

#include "engine/backend/backend.h"
#include "engine/geometry.h"

namespace engine {

enum class ResolutionPolicy { ExactFit };

// Bits per channel the renderer is asked for. Our SDL renderers choose their own formats; the
// values are kept so a platform that can honour them (a phone's GL surface) does.
struct ContextAttributes {
  int red = 8;
  int green = 8;
  int blue = 8;
  int alpha = 8;
  int depth = 24;
  int stencil = 8;
  friend bool operator==(const ContextAttributes&, const ContextAttributes&) = default;
};

class View {
 public:
  View(std::string name, Size frameSize);

  const std::string& name() const { return name_; }

  void setDesignResolution(Size designSize, ResolutionPolicy policy);
  Size designResolution() const { return designSize_; }
  ResolutionPolicy resolutionPolicy() const { return policy_; }
  Size visibleSize() const { return designSize_; }
  Vec2 visibleOrigin() const { return {0.0f, 0.0f}; }

  Size frameSize() const { return frameSize_; }
  void setFrameSize(Size frameSize) { frameSize_ = frameSize; }

  // A point of the frame (pixels, origin top left) in design units (origin bottom left).
  Vec2 frameToDesign(Vec2 framePoint) const;
  // A design rectangle in frame pixels.
  PixelRect designToFrame(const Rect& designRect) const;

  static void setContextAttributes(const ContextAttributes& attributes);
  static const ContextAttributes& contextAttributes();

 private:
  std::string name_;
  Size frameSize_;
  Size designSize_;
  ResolutionPolicy policy_ = ResolutionPolicy::ExactFit;
};

}  // namespace engine
