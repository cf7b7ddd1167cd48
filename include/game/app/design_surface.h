#pragma once
// The design surface every position of the game is given in: 480 × 800 units, portrait,
// origin at the bottom left, y up. Exact fit stretches it over the whole screen, so it is the
// visible area too. Plain numbers, so that programs without the engine can read them.

namespace roomcode {

inline constexpr float kDesignSurfaceWidth = 480.0f;
inline constexpr float kDesignSurfaceHeight = 800.0f;

}  // namespace roomcode
