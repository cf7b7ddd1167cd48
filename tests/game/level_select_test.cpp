// Level select: which cells open, where the screen opens, and how swipes turn the pages.

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <optional>
#include <string>

#include "engine/bitmap_label.h"
#include "engine/push_button.h"
#include "game/app/navigation.h"
#include "game/screens/level_scene.h"
#include "screen_test_support.h"

namespace {

using roomcode::LevelScene;
using roomcode::Progress;

// The thirty rooms of the base pack: cells past them stay shut.
class LevelSelectTest : public testing_support::ScreenTest {
 protected:
  LevelSelectTest() : ScreenTest({"base"}) {}

  // The best level goes into the store before the scene is created, because the starting page and
  // the open cells follow from it. With no value the key stays unwritten, as for a new player. A
  // failed ASSERT here ends only this helper and not the test that called it.
  void open(std::optional<int> stored) {
    if (stored) t.store().setInt(std::string(Progress::kBestLevelKey), *stored);
    start(LevelScene::createScene(game()));
    screen = layer<LevelScene>();
    ASSERT_NE(screen, nullptr);
  }
  // x is the page's left edge on screen: page k sits at 480 × (k − current page).
  float pageLeft(int page) { return screen->children()[page]->position().x - 240.0f; }
  // Presses, drags and lifts with a frame after the press and after the drag, but none after the
  // lift, so a caller counts the slide's frames from there. The default y of 740 is clear of the
  // cells: the top row's centre is at 640 and reaches 52 units up, to 692.
  void swipe(float fromX, float toX, float y = 740) {
    t.down(fromX, y);
    t.frames(1);
    t.move(toX, y);
    t.frames(1);
    t.up(toX, y);
  }
  // A cell counts as open when its page has a child named after the level; a locked cell has no
  // such child. Fifteen levels go to a page, so level 15 is looked up on page 14 / 15 = 0 and
  // level 16 on page 15 / 15 = 1. The screen's first children must be the pages, in order.
  bool isUnlocked(int level) {
    const engine::Node& page = *screen->children()[(level - 1) / 15];
    for (const auto& child : page.children()) {
      if (child->name() == "level" + std::to_string(level)) return true;
    }
    return false;
  }

  LevelScene* screen = nullptr;
};

// One stored best level, the page the screen must open on and the highest level whose cell is
// open. An empty `stored` means the key was never written.
struct StartCase {
  std::optional<int> stored;
  int startPage;
  int unlockedUpTo;
};

// GoogleTest prints the parameter through this operator when a case fails.
std::ostream& operator<<(std::ostream& out, const StartCase& c) {
  return out << "stored " << (c.stored ? std::to_string(*c.stored) : "nothing");
}

class StartingPage : public LevelSelectTest, public testing::WithParamInterface<StartCase> {};

TEST_P(StartingPage, OpensOnThePageOfTheHighestUnlockedLevel) {
  open(GetParam().stored);
  EXPECT_EQ(screen->currentPageIndex(), GetParam().startPage);
  EXPECT_EQ(pageLeft(GetParam().startPage), 0.0f);
  // Four pages of fifteen cells make sixty levels, and each is checked both ways: open up to the
  // limit, shut past it.
  for (int level = 1; level <= 60; ++level) {
    EXPECT_EQ(isUnlocked(level), level <= GetParam().unlockedUpTo) << "level " << level;
  }
}

// 15 and 16 stand on either side of a page break. Zero and a negative number count as level 1. For
// 61 the page would come out as 60 / 15 = 4, past the last page, 3, so the screen opens on page 0
// with all sixty cells open.
INSTANTIATE_TEST_SUITE_P(StoredProgress, StartingPage,
                         testing::Values(StartCase{std::nullopt, 0, 1}, StartCase{1, 0, 1},
                                         StartCase{15, 0, 15}, StartCase{16, 1, 16},
                                         StartCase{30, 1, 30}, StartCase{40, 2, 40},
                                         StartCase{0, 0, 1}, StartCase{-7, 0, 1},
                                         StartCase{61, 0, 60}));

TEST_F(LevelSelectTest, ASwipeTurnsThePageWhenTheTruncatedXDifferMoreThan69) {
  struct Swipe {
    float from, to;
    int pageAfter;
  };
  open(30);                                         // page 1, so both directions are open
  // The swipes run on one screen, so each expected page builds on the one before: 1 stays 1, then
  // 2, still 2, and back to 1. Reordering them changes what they expect.
  for (const Swipe& s : {Swipe{300.9f, 231.9f, 1},  // 300 − 231 = 69
                         Swipe{300.2f, 230.9f, 2},  // 300 − 230 = 70, though 69.3 apart
                         Swipe{100.0f, 169.0f, 2},  // 69 the other way
                         Swipe{100.0f, 170.0f, 1}}) {
    swipe(s.from, s.to);
    // The slide has to end before the next swipe, which would otherwise be ignored.
    t.seconds(1.0);
    EXPECT_EQ(screen->currentPageIndex(), s.pageAfter) << s.from << " → " << s.to;
    EXPECT_FALSE(screen->arePagesMoving());
  }
  EXPECT_EQ(pageLeft(1), 0.0f) << "pages keep their 480-unit spacing, exactly";
  EXPECT_EQ(pageLeft(3), 960.0f);
}

TEST_F(LevelSelectTest, AtRestItNeedsNoFrameAndWhileThePagesSlideEveryOne) {
  // Level 20 is on page 19 / 15 = 1, so there is a next page to slide to.
  open(20);
  EXPECT_EQ(t.app().firstFrameDue(), engine::kNoFrameDue);
  swipe(400, 100);
  t.frames(1);
  EXPECT_EQ(t.app().firstFrameDue(), 1) << "the pages slide";
  t.seconds(1.0);
  EXPECT_EQ(t.app().firstFrameDue(), engine::kNoFrameDue) << "the next page shows";
}

TEST_F(LevelSelectTest, NoPageBeforeTheFirstOrAfterTheLast) {
  open(1);
  swipe(100, 300);
  t.seconds(1.0);
  EXPECT_EQ(screen->currentPageIndex(), 0);
  // Three swipes reach page 3 from page 0, and the fourth finds no page to turn to.
  for (int i = 0; i < 4; ++i) {
    swipe(400, 100);
    t.seconds(1.0);
  }
  EXPECT_EQ(screen->currentPageIndex(), 3);
  EXPECT_EQ(pageLeft(3), 0.0f);
}

TEST_F(LevelSelectTest, TheCurrentPageChangesWhenTheSlideEndsAndTouchesEndingMeanwhileAreIgnored) {
  open(1);
  swipe(400, 100);
  EXPECT_TRUE(screen->arePagesMoving());
  swipe(100, 400);  // ends while the pages slide
  // The slide takes 60 frames from the lift. The second swipe already ran two of them, so 57 more
  // make 59, with the old page still current, and the next frame completes the turn.
  t.frames(57);
  EXPECT_EQ(screen->currentPageIndex(), 0);
  t.frames(1);
  EXPECT_EQ(screen->currentPageIndex(), 1);
  EXPECT_FALSE(screen->arePagesMoving());
  EXPECT_EQ(pageLeft(1), 0.0f);
}

// The dots under the grid tell which page of four is on screen: the starting page's dot at
// once, and the next one only when the slide has ended, as the page index itself.
TEST_F(LevelSelectTest, PageDotsMarkThePageOnScreen) {
  // Gives the index of the dot in the current page's colour, or -1 if there is none. It uses
  // EXPECT and not ASSERT, since ASSERT cannot be used in a function that returns a value.
  const auto markedPage = [this] {
    int marked = -1;
    for (int k = 0; k < LevelScene::kPageCount; ++k) {
      if (screen->pageDot(k).color() == LevelScene::kCurrentPageDot) {
        EXPECT_EQ(marked, -1) << "one dot at a time";
        marked = k;
      } else {
        EXPECT_EQ(screen->pageDot(k).color(), LevelScene::kOtherPageDot);
      }
    }
    return marked;
  };
  open(20);
  EXPECT_EQ(markedPage(), 1);
  swipe(400, 100);
  ASSERT_TRUE(screen->arePagesMoving());
  // The limit of 90 frames is above the 60 a slide takes, so a slide that never ended would fail
  // the check below and not hang the test.
  for (int frame = 0; frame < 90 && screen->arePagesMoving(); ++frame) {
    EXPECT_EQ(markedPage(), 1);
    t.frames(1);
  }
  EXPECT_EQ(markedPage(), 2);
  for (int k = 0; k < LevelScene::kPageCount; ++k) {
    const engine::Rect dot = screen->pageDot(k).boundingBox();
    EXPECT_GT(dot.minY(), 0) << "on screen";
    // The fifth row's centre is at 640 − 480 = 160 and its cells reach 52 units down, so the dots
    // must stay under 108.
    EXPECT_LT(dot.maxY(), 640 - 120 * 4 - 52) << "below the lowest row of cells";
  }
}

TEST_F(LevelSelectTest, TapsVerticalSwipesAndLockedCellsDoNothing) {
  open(1);
  t.tap(240, 740);
  t.tap(230, 640);  // level 2, locked
  swipe(240, 240, 740);
  // A drag of 640 units straight down leaves x unchanged, so the difference that turns pages is 0.
  t.down(240, 740);
  t.frames(1);
  t.move(240, 100);
  t.up(240, 100);
  t.seconds(1.0);
  EXPECT_EQ(running(), "LevelScene");
  EXPECT_EQ(screen->currentPageIndex(), 0);
  EXPECT_FALSE(screen->arePagesMoving());
}

TEST_F(LevelSelectTest, ASwipeStartingOnAnUnlockedCellStartsItsLevelOnlyIfItEndsThere) {
  open(3);
  // The drag covers 300 units, far past the 69 that a page turn must exceed, so the page would
  // turn if the cell had not taken the touch.
  swipe(380, 80, 640);  // from level 3 to level 1: the cell took the touch
  t.seconds(1.0);
  EXPECT_EQ(running(), "LevelScene");
  EXPECT_EQ(screen->currentPageIndex(), 0);

  t.down(230, 640);
  t.frames(1);
  t.move(200, 650);
  t.up(200, 650);  // still on level 2's cell
  t.seconds(1.0);
  EXPECT_EQ(running(), "Level2");
}

TEST_F(LevelSelectTest, UnlockedCellsAbove30DoNothing) {
  open(40);
  // Progress of 40 opens the screen on page 39 / 15 = 2, whose first cell is level 2 × 15 + 1 =
  // 31. The cell is open, but the base pack has no room for it.
  t.tap(80, 640);  // level 31, first cell of page 2
  t.seconds(1.0);
  EXPECT_EQ(running(), "LevelScene");
}

TEST_F(LevelSelectTest, CellsShowTheirNumberOverTheirPlate) {
  open(16);
  const engine::Node& page1 = *screen->children()[1];
  const engine::Node* button = nullptr;
  const engine::BitmapLabel* number = nullptr;
  // Level 16 is the only open level on this page. The loop keeps the last label it meets, so
  // another label added after the number would be checked in its place.
  for (const auto& child : page1.children()) {
    if (child->name() == "level16") button = child.get();
    if (auto* label = dynamic_cast<const engine::BitmapLabel*>(child.get())) number = label;
  }
  ASSERT_NE(button, nullptr);
  ASSERT_NE(number, nullptr);
  EXPECT_EQ(number->text(), "16");
  EXPECT_EQ(button->position(), (engine::Vec2{80, 640}));
  EXPECT_EQ(number->position(), (engine::Vec2{80, 650}));
  EXPECT_GT(number->zOrder(), 0);
}

}  // namespace

namespace {

// Assets of the built game with a second pack of `rooms` push-door rooms beside the base pack.
std::filesystem::path assetsWithMoreRooms(const testing_support::TempFolder& folder, int rooms) {
  const std::filesystem::path built = ROOMCODE_BUILT_ASSETS;
  const std::filesystem::path root = folder.path() / "assets";
  std::filesystem::create_directories(root / "packs/more/rooms");
  // Everything except the packs is linked and not copied. The packs folder has to be a real one,
  // because the second pack is written into it and a link would send those files into the built
  // assets.
  for (const auto& entry : std::filesystem::directory_iterator(built)) {
    if (entry.path().filename() != "packs") {
      std::filesystem::create_symlink(entry.path(), root / entry.path().filename());
    }
  }
  std::filesystem::create_directory_symlink(built / "packs/base", root / "packs/base");
  std::string list;
  // Builds the quoted list for pack.json with a comma before each entry but the first:
  // "rooms/1.json", "rooms/2.json" and so on.
  for (int room = 1; room <= rooms; ++room) {
    const std::string file = "rooms/" + std::to_string(room) + ".json";
    list += (room > 1 ? ", \"" : "\"") + file + "\"";
    // The unnamed stream is closed at the end of the statement, so the room file is complete
    // before anything reads it.
    std::ofstream(root / "packs/more" / file)
        << R"({"background": "game/Level1to20/bg1.png", "hint": "Push", "mechanics": "push-door"})";
  }
  std::ofstream(root / "packs/more/pack.json")
      << R"({"format": 1, "name": "More", "rooms": [)" << list << "]}";
  return root;
}

}  // namespace

// Sixty cells hold the first sixty rooms; a room past them is reached by playing on from the
// sixtieth, the stairs leading on room by room to the coming-soon screen after the last.
TEST(ManyRoomsTest, PastSixtyTheCellsHoldTheFirstSixtyAndTheStairsLeadOn) {
  // Declared before the app so that it is destroyed after it, and the assets stay in place as long
  // as the app runs.
  testing_support::TempFolder folder;
  testing_support::TestApp t(testing_support::LaunchTheGame{},
                             assetsWithMoreRooms(folder, 31).string());
  roomcode::Game& game = roomcode::gameOf(t.app());
  // The base pack's 30 rooms and the 31 added ones are numbered in one run, which makes 61.
  ASSERT_EQ(game.rooms().levelCount(), 61);
  EXPECT_EQ(game.rooms().record(61)->number, 61);
  using roomcode::ScreenId;
  EXPECT_EQ(roomcode::afterLevel(game, 59), ScreenId::level(60));
  EXPECT_EQ(roomcode::afterLevel(game, 60), ScreenId::level(61));
  EXPECT_EQ(roomcode::afterLevel(game, 61), ScreenId::coming());
  EXPECT_EQ(roomcode::createScreen(game, ScreenId::level(61))->name(), "Level61");

  t.store().setInt(std::string(Progress::kBestLevelKey), 61);
  t.app().replaceScene(LevelScene::createScene(game), 0.0);
  t.frames(2);
  const engine::Node& screen = *t.app().runningScene()->children().front();
  int openCells = 0;
  for (const auto& page : screen.children()) {
    for (const auto& cell : page->children()) {
      // rfind with position 0 matches only at the start of the name, so this counts the names that
      // begin with "level".
      if (cell->name().rfind("level", 0) == 0) ++openCells;
      EXPECT_NE(cell->name(), "level61");
    }
  }
  EXPECT_EQ(openCells, 60) << "every cell open, and none more";
}
