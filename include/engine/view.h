#pragma once
// The view: the frame (window, page or offscreen surface, in pixels) and the design surface
// shown in it. Two policies:
//   ExactFit           x and y are scaled independently, so the design fills the frame;
//   ExactFitOrLetterbox  the same where the frame's shape is close to the design's (within
//                      kShapeTolerance of its width-to-height ratio: a phone held upright),
//                      otherwise the largest uniform scale that fits, centred, with the
//                      rest of the frame outside the design (a landscape window or page, a
//                      very tall phone).
// Either way the visible size is the design size and the visible origin (0, 0): the game's
// layout, sizes and touch areas are the same on every screen. What shows outside the design is
// the running scene's to draw (Scene::outside); where it draws nothing, bars show.

#include <string>
#include <vector>

#include "engine/backend/renderer.h"
#include "engine/geometry.h"

namespace engine {

enum class ResolutionPolicy { ExactFit, ExactFitOrLetterbox };

class View {
 public:
  static constexpr float kShapeTolerance = 0.10f;
  // Up to this width-to-height ratio (a tablet held upright) what lies outside the design reads
  // as the scene going on; a wider frame (a landscape window or page) is a backdrop, drawn
  // dimmed so that the design stands out.
  static constexpr float kWidestLitShape = 3.0f / 4.0f;

  View(std::string name, Size frameSize);

  const std::string& name() const { return name_; }

  void setDesignResolution(Size designSize, ResolutionPolicy policy);
  Size designResolution() const { return designSize_; }
  ResolutionPolicy resolutionPolicy() const { return policy_; }
  Size visibleSize() const { return designSize_; }
  Vec2 visibleOrigin() const { return {0.0f, 0.0f}; }

  Size frameSize() const { return frameSize_; }
  void setFrameSize(Size frameSize) { frameSize_ = frameSize; }
  // The design keeps clear of these (a phone's notch, rounded corners, gesture bar): it is fitted
  // to the rest of the frame, by the same rules, and what lies under them is outside it. An
  // exact-fit view ignores them.
  void setSafeInsets(Insets insets) { safeInsets_ = insets; }
  Insets safeInsets() const { return safeInsets_; }

  // Where the design surface lies in the frame, in frame pixels: the whole frame, the part clear
  // of the insets, or the part of that the design fills at its own shape.
  PixelRect viewport() const;
  // Whether the design leaves part of the frame outside it.
  bool isLetterboxed() const;
  // The frame around the viewport, in frame pixels: none where the design fills the frame, else
  // up to four bands (the top and bottom across the frame, the sides between them).
  std::vector<PixelRect> outsideAreas() const;
  // Whether what lies outside the design is drawn dimmed (the frame is wider than
  // kWidestLitShape).
  bool dimsOutside() const;
  // The colour of the bars that show where the scene draws nothing outside the design.
  void setBarColor(Color4B color) { barColor_ = color; }
  Color4B barColor() const { return barColor_; }
  // Whether a point of the frame lies on the design surface rather than outside it.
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
  // The frame less the insets, in frame pixels.
  PixelRect safeArea() const;
  // Whether the design keeps its shape in the safe area rather than stretching over it.
  bool keepsShape() const;

  std::string name_;
  Size frameSize_;
  Size designSize_;
  ResolutionPolicy policy_ = ResolutionPolicy::ExactFit;
  Insets safeInsets_;
  Color4B barColor_{0, 0, 0, 255};
};

}  // namespace engine
