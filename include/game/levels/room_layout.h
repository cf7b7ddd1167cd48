#pragma once
// Where the room's touch targets stand: the hint and home buttons, the stairs, the door, the
// keypad icon, the ten keys and the video button. The room and the keypad place and test
// them from this table; the walkthrough, the monkey, the benchmarks and the tests aim at it,
// and the build writes it out as JSON for the browser test (tools/room_layout_json), so
// moving a target is one edit here (and one in its picture, which the picture tests check).
//
// Plain data in design units (game/app/design_surface.h), free of the engine.
//
//   Points and areas · the lower panel and the stairs · the door and the keypad · the keypad
//   panel's caps and resting places · the hint panel and its video button

#include <array>

#include "game/app/design_surface.h"

namespace roomcode::room_layout {

// --- points and areas -----------------------------------------------------------------------

struct Point {
  float x = 0.0f;
  float y = 0.0f;
};

// A fixed touch area: a touch exactly on an edge is outside.
struct Area {
  float minX, maxX, minY, maxY;

  constexpr bool contains(float x, float y) const {
    return x > minX && x < maxX && y > minY && y < maxY;
  }
  constexpr Point centre() const { return {(minX + maxX) / 2, (minY + maxY) / 2}; }
};

// A place given as fractions of a size: of the visible area, or of the picture it stands on.
struct Fraction {
  float x = 0.0f;
  float y = 0.0f;
};

// The design point of a place on the visible area, computed as the room computes it.
constexpr Point onSurface(Fraction place) {
  return {place.x * kDesignSurfaceWidth, place.y * kDesignSurfaceHeight};
}

// --- the lower panel and the stairs ---------------------------------------------------------

// The two buttons have no objects of their own: they are areas over the lower panel's picture.
inline constexpr Area kHintButton{289, 344, 28, 87};
inline constexpr Area kHomeButton{379, 450, 23, 94};
// Live once the door has started to open.
inline constexpr Area kStairs{202, 295, 281, 527};

// --- the door and the keypad ----------------------------------------------------------------

// Pictures placed by their centre; their bounding boxes, edges included, are their touch
// areas, so the centre is the surest place to touch.
inline constexpr Fraction kDoor{0.51f, 0.5f};
inline constexpr Fraction kKeypadIcon{0.77f, 0.55f};

// The keys, by digit, valid for the keypad panel at rest in its open place. They follow the
// keys drawn on the panel picture, not a regular grid: key 8 starts at x 143 and key 6 ends
// at y 433.
inline constexpr std::array<Area, 10> kKeys = {{
    {142, 201, 237, 281},
    {63, 121, 307, 355},
    {142, 198, 308, 358},
    {221, 276, 307, 357},
    {63, 121, 388, 437},
    {142, 199, 387, 436},
    {221, 274, 387, 433},
    {63, 119, 468, 519},
    {143, 198, 465, 518},
    {221, 274, 466, 518},
}};

// --- the keypad panel's caps and resting places ---------------------------------------------

// The keypad panel rests closed or open at these x, at a fraction of the visible height.
inline constexpr float kKeypadPanelClosedX = -200.0f;
inline constexpr float kKeypadPanelOpenX = 200.0f;
inline constexpr float kKeypadPanelY = 0.45f;

// Where each key is drawn on the panel picture, by digit: its cap's centre, in the picture's
// own coordinates (y up), by its rows 7 8 9 / 4 5 6 / 1 2 3 / 0.
inline constexpr std::array<Point, 10> kKeyCaps = {{
    {109, 89},
    {31, 162},
    {109, 162},
    {187, 162},
    {31, 241},
    {109, 241},
    {187, 241},
    {31, 320},
    {109, 320},
    {187, 320},
}};

// --- the hint panel and its video button ----------------------------------------------------

// The panel picture ("Image/hint.png") is drawn this size; the panel rests closed or open at
// these x, at a fraction of the visible height.
inline constexpr float kHintPanelWidth = 280.0f;
inline constexpr float kHintPanelHeight = 190.0f;
inline constexpr float kHintPanelClosedX = -200.0f;
inline constexpr float kHintPanelOpenX = 200.0f;
inline constexpr float kHintPanelY = 0.45f;

// The video button stands on the panel, at fractions of the panel's size.
inline constexpr Fraction kVideoButtonOnPanel{0.8f, 0.3f};

// The video button's centre while the panel rests open.
constexpr Point videoButtonOnOpenPanel() {
  const float left = kHintPanelOpenX - kHintPanelWidth / 2;
  const float bottom = kHintPanelY * kDesignSurfaceHeight - kHintPanelHeight / 2;
  return {left + kVideoButtonOnPanel.x * kHintPanelWidth,
          bottom + kVideoButtonOnPanel.y * kHintPanelHeight};
}

}  // namespace roomcode::room_layout
