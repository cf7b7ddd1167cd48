#pragma once
// Small value types of the 2D engine: points, sizes, rectangles, colours and the
// scale-and-translate transform that is all the scene graph needs (nothing rotates).

#include <cstdint>

namespace engine {

struct Vec2 {
  float x = 0.0f;
  float y = 0.0f;

  friend constexpr Vec2 operator+(Vec2 a, Vec2 b) { return {a.x + b.x, a.y + b.y}; }
  friend constexpr Vec2 operator-(Vec2 a, Vec2 b) { return {a.x - b.x, a.y - b.y}; }
  friend constexpr Vec2 operator*(Vec2 a, float s) { return {a.x * s, a.y * s}; }
  friend constexpr bool operator==(Vec2 a, Vec2 b) = default;
};

struct Size {
  float width = 0.0f;
  float height = 0.0f;
  friend constexpr bool operator==(Size a, Size b) = default;
};

// Axis-aligned rectangle; origin is its lower-left corner in a y-up space.
struct Rect {
  float x = 0.0f;
  float y = 0.0f;
  float width = 0.0f;
  float height = 0.0f;

  constexpr float minX() const { return x; }
  constexpr float maxX() const { return x + width; }
  constexpr float minY() const { return y; }
  constexpr float maxY() const { return y + height; }

  // Edges count as inside: picture bounding boxes are hit-tested this way.
  constexpr bool containsPoint(Vec2 p) const {
    return p.x >= minX() && p.x <= maxX() && p.y >= minY() && p.y <= maxY();
  }
  friend constexpr bool operator==(const Rect& a, const Rect& b) = default;
};

// How far each edge of a frame is covered (a phone's notch, rounded corners or gesture bar), in
// frame pixels.
struct Insets {
  float top = 0.0f;
  float right = 0.0f;
  float bottom = 0.0f;
  float left = 0.0f;
  friend constexpr bool operator==(const Insets&, const Insets&) = default;
};

struct Color3B {
  std::uint8_t r = 255;
  std::uint8_t g = 255;
  std::uint8_t b = 255;
  friend constexpr bool operator==(Color3B a, Color3B b) = default;
};

inline constexpr Color3B kWhite{255, 255, 255};
inline constexpr Color3B kBlack{0, 0, 0};

struct Color4B {
  std::uint8_t r = 255;
  std::uint8_t g = 255;
  std::uint8_t b = 255;
  std::uint8_t a = 255;
  friend constexpr bool operator==(Color4B a, Color4B b) = default;
};

// x' = scaleX * x + translateX, y' = scaleY * y + translateY.
struct Transform2D {
  float scaleX = 1.0f;
  float scaleY = 1.0f;
  float translateX = 0.0f;
  float translateY = 0.0f;

  constexpr Vec2 apply(Vec2 p) const {
    return {scaleX * p.x + translateX, scaleY * p.y + translateY};
  }

  // Inverse of apply; a zero scale maps everything onto the translation (no division by zero).
  constexpr Vec2 applyInverse(Vec2 p) const {
    return {scaleX != 0.0f ? (p.x - translateX) / scaleX : 0.0f,
            scaleY != 0.0f ? (p.y - translateY) / scaleY : 0.0f};
  }

  constexpr Rect apply(const Rect& r) const {
    Vec2 a = apply(Vec2{r.x, r.y});
    Vec2 b = apply(Vec2{r.x + r.width, r.y + r.height});
    float x0 = a.x < b.x ? a.x : b.x;
    float y0 = a.y < b.y ? a.y : b.y;
    float x1 = a.x < b.x ? b.x : a.x;
    float y1 = a.y < b.y ? b.y : a.y;
    return {x0, y0, x1 - x0, y1 - y0};
  }

  // (outer * inner).apply(p) == outer.apply(inner.apply(p)).
  friend constexpr Transform2D operator*(const Transform2D& outer, const Transform2D& inner) {
    return {outer.scaleX * inner.scaleX, outer.scaleY * inner.scaleY,
            outer.scaleX * inner.translateX + outer.translateX,
            outer.scaleY * inner.translateY + outer.translateY};
  }
};

}  // namespace engine
