#pragma once
// The view: the frame (window, page or offscreen surface, in pixels) and the design surface
// shown in it. Two policies:
//   ExactFit           x and y are scaled independently, so the design fills the frame;
//   ExactFitOrLetterbox  the same where the frame's shape is close to the design's (within
//                      kShapeTolerance of its width-to-height ratio: a phone held upright),
//                      otherwise the largest uniform scale that fits, centred, with bars
//                      around it (a landscape window or page, a very tall phone).
// Either way the visible size is the design size and the visible origin (0, 0): the game's
// layout, sizes and touch areas are the same on every screen.

#include <string>

#include "engine/backend/renderer.h"
#include "engine/geometry.h"

namespace engine {

enum class ResolutionPolicy { ExactFit, ExactFitOrLetterbox };

class View {
 public:
  static constexpr float kShapeTolerance = 0.10f;

  View(std::string name, Size frameSize);

  const std::string& name() const { return name_; }

  void setDesignResolution(Size designSize, ResolutionPolicy policy);
  Size designResolution() const { return designSize_; }
  ResolutionPolicy resolutionPolicy() const { return policy_; }
  Size visibleSize() const { return designSize_; }
  Vec2 visibleOrigin() const { return {0.0f, 0.0f}; }

  Size frameSize() const { return frameSize_; }
  void setFrameSize(Size frameSize) { frameSize_ = frameSize; }

  // Where the design surface lies in the frame, in frame pixels: the whole frame, or the part
  // between the bars.
  PixelRect viewport() const;
  bool isLetterboxed() const;
  // The colour of the bars around a letterboxed design.
  void setBarColor(Color4B color) { barColor_ = color; }
  Color4B barColor() const { return barColor_; }
  // Whether a point of the frame lies on the design surface rather than on a bar.
  bool showsDesignAt(Vec2 framePoint) const;

  // How many of the picture's real pixels one design unit covers, in the denser direction:
  // the viewport's scale, times the drawable's pixels per frame pixel on a screen whose frame
  // counts in coarser units (`drawable` is the renderer's drawable size).
  float pixelsPerDesignUnit(Size drawable) const;

  // A point of the frame (pixels, origin top left) in design units (origin bottom left).
  Vec2 frameToDesign(Vec2 framePoint) const;
  // A design rectangle in frame pixels.
  PixelRect designToFrame(const Rect& designRect) const;

 private:
  std::string name_;
  Size frameSize_;
  Size designSize_;
  ResolutionPolicy policy_ = ResolutionPolicy::ExactFit;
  Color4B barColor_{0, 0, 0, 255};
};

}  // namespace engine
