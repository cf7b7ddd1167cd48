/*
 * Checks engine::findChangedAreas, which compares the quads of two pictures and either gives the
 * frame areas to draw again or returns false. One test runs a room of three quads against a table
 * of next pictures; the other puts quads across the frame's edges.
 */
#include "engine/damage.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

using engine::PixelRect;
using engine::Quad;

constexpr engine::Size kFrame{480, 800};

// A picture drawn at its own size.
Quad at(float x, float y, float w = 10, float h = 10) {
  return Quad{1, {0, 0, w, h}, {x, y, w, h}, {}};
}

TEST(ChangedAreasTest, FindsWhatToDrawAgainOrSaysToDrawItAll) {
  const std::vector<Quad> room = {at(0, 0, 480, 800), at(100, 100), at(300, 600)};
  struct Case {
    const char* what;
    std::vector<Quad> next;
    bool inParts;
    std::vector<PixelRect> areas;
  };
  // Each area spans the old and new place plus a pixel on every side: a ball going from x 100 to
  // 104 covers 100 to 114, so the area starts at 99 and is 16 wide.
  const Case cases[] = {
      {"nothing moved", room, true, {}},
      {"one ball moved: its old and new place, in one area",
       {room[0], at(104, 100), room[2]},
       true,
       {{99, 99, 16, 12}}},
      {"two balls far apart: two areas",
       {room[0], at(100, 90), at(300, 610)},
       true,
       {{99, 89, 12, 22}, {299, 599, 12, 22}}},
      {"a tint is a change too",
       {room[0], room[1], Quad{1, {0, 0, 10, 10}, {300, 600, 10, 10}, {255, 0, 0, 255}}},
       true,
       {{299, 599, 12, 12}}},
      {"a quad fewer", {room[0], room[1]}, false, {}},
      {"the background changed: most of the frame",
       {at(0, 0, 480, 790), room[1], room[2]},
       false,
       {}},
  };
  for (const Case& c : cases) {
    std::vector<PixelRect> areas = {{1, 2, 3, 4}};  // what a caller's last frame left there
    EXPECT_EQ(engine::findChangedAreas(room, c.next, kFrame, areas), c.inParts) << c.what;
    if (c.inParts) {
      EXPECT_EQ(areas, c.areas) << c.what;
    }
  }
}

TEST(ChangedAreasTest, AreasStayInsideTheFrame) {
  const std::vector<Quad> shown = {at(-20, -20, 30, 30)};
  const std::vector<Quad> next = {at(470, 790, 30, 30)};
  std::vector<PixelRect> areas;
  ASSERT_TRUE(engine::findChangedAreas(shown, next, kFrame, areas));
  // Of the first quad only 10 × 10 pixels lie inside the frame, and the extra pixel fits only
  // right and below, hence 11 × 11. The second begins a pixel before 470, 790 and stops at 480,
  // 800.
  EXPECT_EQ(areas, (std::vector<PixelRect>{{0, 0, 11, 11}, {469, 789, 11, 11}}));
}

}  // namespace
