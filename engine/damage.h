#pragma once
// What changed between two pictures given as their lists of quads in drawing order: the
// rectangles of frame pixels to draw again, so that a screen where little moves (balls rolling
// over a still room) costs little, and one where nothing moves costs nothing.

#include <vector>

#include "engine/backend/renderer.h"
#include "engine/geometry.h"

namespace engine {

// Where a changed part of the picture covers more than this share of the frame, drawing it
// all is cheaper than drawing it in parts.
inline constexpr float kWholeRedrawShare = 0.5f;

// Fills `areas` with what changed (nothing, when nothing did): whole pixels, no two
// overlapping, inside the frame. Returns false when the whole frame is better drawn again (a
// different set of quads, or too much of the frame changed). `areas` is the caller's, so that
// a steady frame allocates nothing.
bool findChangedAreas(const std::vector<Quad>& shown, const std::vector<Quad>& next, Size frame,
                      std::vector<PixelRect>& areas);

bool overlaps(const PixelRect& a, const PixelRect& b);

}  // namespace engine
