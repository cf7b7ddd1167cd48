// The level screen's frame pictures, read from the built files. The game places each picture
// by its centre and tests touches against fixed design rectangles, so what a picture draws has
// to sit where those rectangles are.
//
//   Placement and colour helpers
//   Room backgrounds: the doorway cut-out
//   Keypad panel: the keys inside their touch rectangles, the entry display window
//   Lower panel: the hint and home buttons inside their touch areas
//   Door and stairs: opaque, and covering the doorway

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <initializer_list>
#include <ostream>
#include <string>

#include "game/levels/room_layout.h"
#include "support/picture.h"

namespace {

namespace layout = roomcode::room_layout;
using testing_support::Picture;
using testing_support::Rgba;

// ---- Placement and colour helpers ------------------------------------------------------------

// Design coordinates: origin bottom left, y up.
struct DesignBox {
  double x0, x1, y0, y1;
  bool contains(const DesignBox& inner) const {
    return x0 <= inner.x0 && inner.x1 <= x1 && y0 <= inner.y0 && inner.y1 <= y1;
  }
};

// Picture pixels, half open, origin top left.
struct PixelBox {
  int x0, y0, x1, y1;
  bool contains(int x, int y) const { return x0 <= x && x < x1 && y0 <= y && y < y1; }
  friend bool operator==(const PixelBox&, const PixelBox&) = default;
};

// The touch area the game tests, as a design box.
constexpr DesignBox touchArea(const layout::Area& area) {
  return {area.minX, area.maxX, area.minY, area.maxY};
}

void PrintTo(const PixelBox& b, std::ostream* os) {
  *os << "x " << b.x0 << "…" << b.x1 << ", y " << b.y0 << "…" << b.y1;
}

// A picture of width × height px drawn with its centre at design (cx, cy), at scale 1.
struct Placement {
  double cx, cy;
  int width, height;

  DesignBox designBox() const {
    return {cx - width / 2.0, cx + width / 2.0, cy - height / 2.0, cy + height / 2.0};
  }
  // The pixels whose centres fall inside a design box.
  PixelBox pixelsOf(const DesignBox& b) const {
    const double left = cx - width / 2.0;
    const double top = cy + height / 2.0;
    auto firstCentreFrom = [](double edge) { return static_cast<int>(std::ceil(edge - 0.5)); };
    return {firstCentreFrom(b.x0 - left), firstCentreFrom(top - b.y1), firstCentreFrom(b.x1 - left),
            firstCentreFrom(top - b.y0)};
  }
};

constexpr Rgba rgb(unsigned hex) {
  return {static_cast<std::uint8_t>(hex >> 16), static_cast<std::uint8_t>(hex >> 8),
          static_cast<std::uint8_t>(hex), 255};
}

constexpr Rgba kInk = rgb(0x263238);
constexpr Rgba kInk2 = rgb(0x455A64);
constexpr Rgba kSteel = rgb(0x37474F);
constexpr Rgba kSilver = rgb(0xCFD8DC);
constexpr Rgba kLcd = rgb(0x0B2013);
constexpr Rgba kGold = rgb(0xFFC107);
constexpr Rgba kGreen = rgb(0x43A047);
constexpr Rgba kWoodDark = rgb(0x5D4037);

// JPEG at quality 92 moves flat colours by a few levels and edges by up to about 15.
constexpr int kJpegTolerance = 24;

int colourDistance(const Rgba& a, const Rgba& b) {
  return std::max({std::abs(a.r - b.r), std::abs(a.g - b.g), std::abs(a.b - b.b)});
}

bool nearerTo(const Rgba& p, const Rgba& wanted, std::initializer_list<Rgba> others) {
  const int d = colourDistance(p, wanted);
  return std::all_of(others.begin(), others.end(),
                     [&](const Rgba& o) { return d < colourDistance(p, o); });
}

// Bounding box of the pixels in `area` that satisfy `pick`; empty (all zero) when none do.
template <typename Pick>
PixelBox boundsWhere(const Picture& p, const PixelBox& area, Pick pick) {
  PixelBox b{area.x1, area.y1, area.x0, area.y0};
  for (int y = area.y0; y < area.y1; ++y)
    for (int x = area.x0; x < area.x1; ++x)
      if (pick(p.at(x, y))) {
        b.x0 = std::min(b.x0, x);
        b.y0 = std::min(b.y0, y);
        b.x1 = std::max(b.x1, x + 1);
        b.y1 = std::max(b.y1, y + 1);
      }
  return b.x0 < b.x1 ? b : PixelBox{0, 0, 0, 0};
}

Picture loadBuilt(const std::string& asset) {
  return testing_support::loadPicture(testing_support::builtAssetPath(asset));
}

int countTranslucent(const Picture& p) {
  return static_cast<int>(
      std::count_if(p.pixels.begin(), p.pixels.end(), [](const Rgba& c) { return c.a != 255; }));
}

// The part of the stairs the player sees through the backgrounds, and where the door hangs.
constexpr DesignBox kDoorway{203, 294, 284, 524};
constexpr Placement kBackground{240, 400, 480, 800};
constexpr Placement kDoorClosed{layout::onSurface(layout::kDoor).x,
                                layout::onSurface(layout::kDoor).y, 108, 256};
constexpr Placement kStairs{240, 440, 120, 336};
constexpr double kDoorSlide = 100;

// ---- Room backgrounds: the doorway cut-out ------------------------------------------------------

class LevelFrameBackground : public testing::TestWithParam<const char*> {};

// A partly transparent edge would show a seam around the door; an opaque pixel inside would hide
// part of the stairs the player is asked to touch.
TEST_P(LevelFrameBackground, DoorwayIsCutOutExactlyAndTheRestIsOpaque) {
  const Picture p = loadBuilt(GetParam());
  ASSERT_EQ(p.width, kBackground.width);
  ASSERT_EQ(p.height, kBackground.height);
  const PixelBox hole = kBackground.pixelsOf(kDoorway);
  int wrong = 0;
  for (int y = 0; y < p.height; ++y)
    for (int x = 0; x < p.width; ++x) {
      const int expected = hole.contains(x, y) ? 0 : 255;
      if (p.at(x, y).a != expected && ++wrong <= 5)
        ADD_FAILURE() << "pixel (" << x << ", " << y << ") has alpha " << int{p.at(x, y).a}
                      << ", expected " << expected;
    }
  EXPECT_EQ(wrong, 0);
}

// No instantiation prefix, so that every case here is named LevelFrame….
INSTANTIATE_TEST_SUITE_P(, LevelFrameBackground,
                         testing::Values("Level1to20/bg1.png", "Level1to20/bg2.png",
                                         "Level1to20/bg3.png"),
                         [](const testing::TestParamInfo<const char*>& param) {
                           const std::string path = param.param;
                           return path.substr(path.find('/') + 1, 3);
                         });

// ---- Keypad panel -------------------------------------------------------------------------------

constexpr Placement kKeypadOpen{200, 360, 280, 380};
constexpr int kCapWidth = 46;
constexpr int kCapHeight = 38;
constexpr int kCapEdgeLine = 2;  // the darker lower edge inside the cap

struct KeyCase {
  char digit;
  int capX, capY;  // the drawn cap's top-left corner in the picture
  DesignBox touch() const {
    return touchArea(layout::kKeys[static_cast<std::size_t>(digit - '0')]);
  }
};

void PrintTo(const KeyCase& k, std::ostream* os) { *os << "key " << k.digit; }

constexpr KeyCase kKeys[] = {
    {'7', 8, 41},    {'8', 86, 41}, {'9', 164, 41}, {'4', 8, 120},   {'5', 86, 120},
    {'6', 164, 120}, {'1', 8, 199}, {'2', 86, 199}, {'3', 164, 199}, {'0', 86, 272},
};

class LevelFrameKeypadKey : public testing::TestWithParam<KeyCase> {};

// The player presses what is drawn: the whole silver cap must lie in the touch rectangle, with
// only panel body around it there, and its digit must sit in the middle of the cap.
TEST_P(LevelFrameKeypadKey, CapAndDigitLieInsideTheTouchRectangle) {
  const KeyCase& key = GetParam();
  const Picture p = loadBuilt("Image/codekeypad.jpg");
  ASSERT_EQ(p.width, kKeypadOpen.width);
  ASSERT_EQ(p.height, kKeypadOpen.height);
  const PixelBox touch = kKeypadOpen.pixelsOf(key.touch());
  const PixelBox cap{key.capX, key.capY, key.capX + kCapWidth, key.capY + kCapHeight};
  ASSERT_TRUE(touch.contains(cap.x0 - 3, cap.y0 - 3) && touch.contains(cap.x1 + 2, cap.y1 + 2))
      << "the layout keeps every cap 3 px inside its touch rectangle";

  const PixelBox silver = boundsWhere(p, touch, [](const Rgba& c) {
    return nearerTo(c, kSilver, {kSteel, kInk2, kInk});
  });
  EXPECT_EQ(silver, (PixelBox{cap.x0, cap.y0, cap.x1, cap.y1 - kCapEdgeLine}));

  int notBody = 0;
  for (int y = touch.y0; y < touch.y1; ++y)
    for (int x = touch.x0; x < touch.x1; ++x) {
      const Rgba& c = p.at(x, y);
      if (!cap.contains(x, y) &&
          std::min(colourDistance(c, kSteel), colourDistance(c, kInk2)) > kJpegTolerance)
        ++notBody;
    }
  EXPECT_EQ(notBody, 0) << "pixels in the touch rectangle, off the cap, that are not panel body";

  // Search inside the cap's rounded corners, above its lower edge.
  const PixelBox face{cap.x0 + 3, cap.y0 + 3, cap.x1 - 3, cap.y1 - 5};
  const PixelBox digit =
      boundsWhere(p, face, [](const Rgba& c) { return nearerTo(c, kInk, {kSilver}); });
  ASSERT_LT(digit.x0, digit.x1) << "no digit drawn on the cap";
  EXPECT_NEAR((digit.x0 + digit.x1) / 2.0, (cap.x0 + cap.x1) / 2.0, 1.0);
  EXPECT_GE(digit.y0, cap.y0 + 8);
  EXPECT_LE(digit.y1, cap.y0 + 29);
  EXPECT_GE(digit.y1 - digit.y0, 18) << "digits are drawn 19 px tall";
}

INSTANTIATE_TEST_SUITE_P(, LevelFrameKeypadKey, testing::ValuesIn(kKeys),
                         [](const testing::TestParamInfo<KeyCase>& param) {
                           return std::string("Key") + param.param.digit;
                         });

// The entry display is a label centred on design (180, 210); at its widest (seven digits) its
// ink covers this box, which must show on plain display glass.
TEST(LevelFrameKeypad, DisplayWindowHoldsTheWidestEntry) {
  const Picture p = loadBuilt("Image/codekeypad.jpg");
  ASSERT_EQ(p.width, kKeypadOpen.width);
  ASSERT_EQ(p.height, kKeypadOpen.height);

  const PixelBox entryInk = kKeypadOpen.pixelsOf({80.25, 279.75, 195.2, 226.9});
  int offGlass = 0;
  for (int y = entryInk.y0; y < entryInk.y1; ++y)
    for (int x = entryInk.x0; x < entryInk.x1; ++x)
      if (colourDistance(p.at(x, y), kLcd) > kJpegTolerance) ++offGlass;
  EXPECT_EQ(offGlass, 0);

  // Outline, bezel and glass together make the window; the panel body surrounds it.
  const PixelBox window = kKeypadOpen.pixelsOf({68, 292, 187, 233});
  const auto notBody = [](const Rgba& c) { return !nearerTo(c, kSteel, {kInk, kLcd}); };
  const int midX = (window.x0 + window.x1) / 2;
  const int midY = (window.y0 + window.y1) / 2;
  EXPECT_EQ(boundsWhere(p, {0, midY, p.width, midY + 1}, notBody),
            (PixelBox{window.x0, midY, window.x1, midY + 1}));
  EXPECT_EQ(boundsWhere(p, {midX, 0, midX + 1, p.height}, notBody),
            (PixelBox{midX, window.y0, midX + 1, window.y1}));
}

// ---- Lower panel --------------------------------------------------------------------------------

constexpr Placement kLowerPanel{240, 56, 480, 112};

struct ButtonCase {
  const char* name;
  Rgba face;
  DesignBox touch;  // where the game takes a touch as this button
  DesignBox drawn;  // the circle's extent
};

void PrintTo(const ButtonCase& b, std::ostream* os) { *os << b.name << " button"; }

class LevelFrameLowerPanelButton : public testing::TestWithParam<ButtonCase> {};

TEST_P(LevelFrameLowerPanelButton, CircleLiesInsideItsTouchArea) {
  const ButtonCase& button = GetParam();
  const Picture p = loadBuilt("Image/lowpannel2.png");
  ASSERT_EQ(p.width, kLowerPanel.width);
  ASSERT_EQ(p.height, kLowerPanel.height);
  EXPECT_EQ(countTranslucent(p), 0);
  const PixelBox touch = kLowerPanel.pixelsOf(button.touch);

  // The face colour anywhere else would be a button the player cannot press.
  int inside = 0, outside = 0;
  for (int y = 0; y < p.height; ++y)
    for (int x = 0; x < p.width; ++x)
      if (p.at(x, y) == button.face) ++(touch.contains(x, y) ? inside : outside);
  EXPECT_GT(inside, 0);
  EXPECT_EQ(outside, 0);

  // Everything in the touch area that is not panel body is the button.
  EXPECT_EQ(boundsWhere(p, touch, [](const Rgba& c) { return !(c == kWoodDark); }),
            kLowerPanel.pixelsOf(button.drawn));
}

INSTANTIATE_TEST_SUITE_P(
    , LevelFrameLowerPanelButton,
    testing::Values(ButtonCase{"hint", kGold, touchArea(layout::kHintButton), {293, 341, 33, 81}},
                    ButtonCase{"home", kGreen, touchArea(layout::kHomeButton), {388, 442, 31, 85}}),
    [](const testing::TestParamInfo<ButtonCase>& param) { return std::string(param.param.name); });

// ---- Door and stairs ----------------------------------------------------------------------------

// The door is the only thing between the player and the stairs until it slides: any see-through
// pixel, or a picture too small for the doorway, would show the stairs early.
TEST(LevelFrameDoor, OpaqueOverTheDoorwayAndBehindTheWallAfterOneSlide) {
  const Picture p = loadBuilt("Level1to20/door1.png");
  EXPECT_EQ(countTranslucent(p), 0);
  Placement closed = kDoorClosed;
  closed.width = p.width;
  closed.height = p.height;
  EXPECT_TRUE(closed.designBox().contains(kDoorway));
  Placement opened = closed;
  opened.cx -= kDoorSlide;
  EXPECT_LE(opened.designBox().x1, kDoorway.x0);
}

// Whatever is not drawn shows the black screen behind the room.
TEST(LevelFrameStairs, FillTheDoorwayWithOpaqueArt) {
  const Picture p = loadBuilt("Image/stairs.png");
  EXPECT_EQ(countTranslucent(p), 0);
  Placement placed = kStairs;
  placed.width = p.width;
  placed.height = p.height;
  ASSERT_TRUE(placed.designBox().contains(kDoorway));
  const PixelBox visible = placed.pixelsOf(kDoorway);
  int black = 0;
  for (int y = visible.y0; y < visible.y1; ++y)
    for (int x = visible.x0; x < visible.x1; ++x)
      if (colourDistance(p.at(x, y), rgb(0x000000)) <= 32) ++black;
  EXPECT_EQ(black, 0);
}

}  // namespace
