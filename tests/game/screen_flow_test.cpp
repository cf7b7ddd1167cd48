// The flow between screens: the back key on every screen, the splash screen's letters and its
// hand-over, and the main menu's play, like, more and back.

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <filesystem>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "engine/event_dispatcher.h"
#include "engine/state_hash.h"
#include "game/app/navigation.h"
#include "game/app/progress.h"
#include "game/app/screen.h"
#include "game/app/sound_effects.h"
#include "game/app/vibrations.h"
#include "game/host/host_bridge.h"
#include "game/levels/level_screens.h"
#include "game/levels/tilt_note.h"
#include "game/screens/coming_scene.h"
#include "game/screens/level_scene.h"
#include "game/screens/main_menu_scene.h"
#include "game/screens/splash_scene.h"
#include "screen_test_support.h"
#include "support/base_pack.h"
#include "support/test_app.h"

namespace {

using Request = engine::HostRequest;
using roomcode::SplashScene;

// A screen, how to make it, and where the back key leads from there.
struct BackKeyCase {
  const char* screen;
  // std::function takes both the plain createScene functions and the lambda that passes a level
  // number along.
  std::function<std::unique_ptr<engine::Scene>(roomcode::Game&)> create;
  const char* afterBackKey;  // the screen running one fade later
};

std::ostream& operator<<(std::ostream& out, const BackKeyCase& c) { return out << c.screen; }

class BackKey : public testing_support::ScreenTest,
                public testing::WithParamInterface<BackKeyCase> {};

TEST_P(BackKey, LeadsWhereTheFlowSays) {
  start(GetParam().create(game()));
  // Confirms that the screen under test is up first; otherwise a key pressed on some other screen
  // could give the expected result by chance.
  ASSERT_EQ(running(), GetParam().screen);
  t.backKey();
  // Long enough for the fade to another screen to finish, yet well short of the 2.5 seconds after
  // which the splash leaves by itself. That is why the splash can be expected to stay.
  t.seconds(1.0);
  EXPECT_EQ(running(), GetParam().afterBackKey);
  EXPECT_FALSE(t.app().isFading());
}

// The splash and the main menu expect to find themselves again: the back key leaves neither for
// another screen. A level goes back to the level select and not to the menu.
INSTANTIATE_TEST_SUITE_P(
    EveryScreen, BackKey,
    testing::Values(
        BackKeyCase{"SplashScene", &SplashScene::createScene, "SplashScene"},
        BackKeyCase{"MainMenuScene", &roomcode::MainMenuScene::createScene, "MainMenuScene"},
        BackKeyCase{"LevelScene", &roomcode::LevelScene::createScene, "MainMenuScene"},
        BackKeyCase{"ComingScene", &roomcode::ComingScene::createScene, "LevelScene"},
        BackKeyCase{"Level7",
                    [](roomcode::Game& game) { return roomcode::createLevelScreen(game, 7); },
                    "LevelScene"}),
    [](const testing::TestParamInfo<BackKeyCase>& param) {
      return std::string(param.param.screen);
    });

class SplashTest : public testing_support::ScreenTest {
 protected:
  // The splash the game launched with, not a frame yet: the letters stand where they start.
  void SetUp() override { ASSERT_EQ(running(), "SplashScene"); }
  // Looks the layer up on each call, so it works only while the splash is the running screen.
  const std::array<engine::Sprite*, 7>& letters() { return layer<SplashScene>()->letterSprites(); }
};

TEST_F(SplashTest, LettersSpringFromTheBottomEdgeIntoAnEvenRowAndRestBeforeTheHandOver) {
  for (int i = 0; i < 7; ++i) {
    EXPECT_EQ(letters()[i]->imagePath(), SplashScene::loadingarray[i]);
    EXPECT_FLOAT_EQ(letters()[i]->position().y, 0.0f);
  }
  bool overshot = false;
  // Runs frames 1 to 119. The 120th follows after the loop and is the one where the letters must
  // be at rest.
  for (int frame = 1; frame < 120; ++frame) {
    t.frames(1);
    EXPECT_EQ(letters()[0]->position().x, 30.0f) << "L only rises";
    // Watches the last letter for any frame above its resting height of 240. The flag is kept over
    // the whole loop, as the overshoot shows only in some frames.
    overshot = overshot || letters()[6]->position().y > 240.0f;
  }
  EXPECT_TRUE(overshot) << "the elastic ease carries the letters past their row";
  t.frames(1);  // 2 s after the screen started
  for (int i = 0; i < 7; ++i) {
    // The letters stand 70 units apart from 30, so the seventh is at 30 + 420 = 450. The
    // comparison is exact: the movement must end on its target and not merely near it.
    EXPECT_EQ(letters()[i]->position().x, 30.0f + 70.0f * i) << "letter " << i;
    EXPECT_EQ(letters()[i]->position().y, 240.0f) << "letter " << i;
    EXPECT_EQ(letters()[i]->scale(), 1.0f) << "letter " << i;
  }
}

TEST_F(SplashTest, HandsOverToTheMainMenuAt2Point5SecondsThroughA1Point8SecondFade) {
  // Neither a tap nor the back key may hurry the splash. The tap takes one frame and the key none,
  // so 1 + 148 + 1 = 150 frames, which is 2.5 seconds at 60 a second.
  t.tap(240, 400);  // one frame
  t.backKey();
  t.frames(148);
  EXPECT_FALSE(t.app().isFading());
  t.frames(1);  // 2.5 s
  ASSERT_TRUE(t.app().isFading());
  EXPECT_EQ(t.app().incomingScene()->name(), "MainMenuScene");
  // The fade takes 1.8 × 60 = 108 frames. Until the last of them the splash is still the running
  // scene and the menu only the incoming one.
  t.frames(107);
  EXPECT_EQ(running(), "SplashScene");
  t.frames(1);
  EXPECT_EQ(running(), "MainMenuScene");
}

class MainMenuTest : public testing_support::ScreenTest {
 protected:
  // Replaces the splash the game launched with, so each test begins on a menu that has just been
  // opened.
  void SetUp() override { start(roomcode::MainMenuScene::createScene(game())); }
};

TEST_F(MainMenuTest, PlayLeadsToLevelSelectOnlyWhenTheTouchEndsOnIt) {
  // Presses on the centre of play, then slides 180 units up and lifts there, off the item.
  t.down(240, 320);
  t.frames(1);
  t.move(240, 500);
  t.up(240, 500);
  t.seconds(1.0);
  EXPECT_EQ(running(), "MainMenuScene") << "sliding off the item cancels it";

  t.tap(340, 280);  // inside the item's corner
  EXPECT_TRUE(t.app().isFading());
  t.seconds(1.0);
  EXPECT_EQ(running(), "LevelScene");
}

// Left alone the menu needs no frame: a window showing it rests until the player acts.
TEST_F(MainMenuTest, AtRestItNeedsNoFrameUntilAPressOfPlay) {
  EXPECT_EQ(t.app().firstFrameDue(), engine::kNoFrameDue);
  // The finger stays down, so the menu has to keep asking for frames although no screen change has
  // begun.
  t.down(340, 280);
  t.frames(1);
  EXPECT_EQ(t.app().firstFrameDue(), 1) << "a touch under way";
}

TEST_F(MainMenuTest, LikeAndMoreCallTheHostOncePerTapAndStay) {
  for (int i = 0; i < 3; ++i) {
    // Both items are tapped in each round, so a tap that reached the other one as well would push
    // a count past three.
    t.tap(144, 200);
    t.tap(336, 200);
    t.frames(1);
  }
  // The point is 144 − 75 = 69 units left of the button's centre. The count of three below shows
  // that this tap was not taken.
  t.tap(75, 200);  // just outside the like button, which is shown at 0.95
  EXPECT_EQ(t.hostCalls().count(Request::RateGame), 3);
  EXPECT_EQ(t.hostCalls().count(Request::MoreGames), 3);
  EXPECT_FALSE(t.app().isFading());
  EXPECT_EQ(running(), "MainMenuScene");
}

// Strict comparisons, so boxes that only share an edge do not overlap: with one from 0 to 10 and
// the next from 10 to 20, 10 < 10 is false.
bool overlaps(const engine::Rect& a, const engine::Rect& b) {
  return a.minX() < b.maxX() && b.minX() < a.maxX() && a.minY() < b.maxY() && b.minY() < a.maxY();
}

// The design is 480 × 800 units, and a box that touches its edge still counts as on screen.
bool onScreen(const engine::Rect& box) {
  return box.minX() >= 0 && box.maxX() <= 480 && box.minY() >= 0 && box.maxY() <= 800;
}

// The touch areas of the menu's items (play, like, more) in design units.
std::vector<std::pair<std::string, engine::Rect>> itemBoxes(const roomcode::MainMenuScene& menu) {
  std::vector<const engine::Node*> items;
  // Like and more are direct children of the menu, while play sits one level deeper, inside
  // another child. Items are found by name, so renaming one drops it from the result without an
  // error.
  for (const auto& child : menu.children()) {
    if (child->name() == "like" || child->name() == "more") items.push_back(child.get());
    for (const auto& grandchild : child->children()) {
      if (grandchild->name() == "play") items.push_back(grandchild.get());
    }
  }
  std::vector<std::pair<std::string, engine::Rect>> boxes;
  for (const engine::Node* item : items) {
    const engine::Rect local = item->boundingBox();
    // A bounding box is given in the parent's space, so the parent converts its corner to the
    // whole screen's. Width and height are taken over unchanged, which holds only while the
    // parents are neither scaled nor rotated.
    const engine::Vec2 origin = item->parent()->convertToWorldSpace({local.x, local.y});
    boxes.emplace_back(item->name(), engine::Rect{origin.x, origin.y, local.width, local.height});
  }
  return boxes;
}

engine::Vec2 centreOf(const engine::Rect& box) {
  return {box.minX() + box.width / 2, box.minY() + box.height / 2};
}

// The sound switch sits in the top right corner, on screen and clear of every item's touch
// area, and a tap on it turns sound off and on again without leaving the menu.
TEST_F(MainMenuTest, TheSoundSwitchKeepsToItsCornerAndTurnsSoundOffAndOn) {
  auto* menu = layer<roomcode::MainMenuScene>();
  ASSERT_NE(menu, nullptr);
  const engine::Rect corner = menu->soundSwitch().boundingBox();
  EXPECT_TRUE(onScreen(corner));
  // Together with the next check this keeps the switch within 80 units of the right and the top
  // edge, as 480 − 400 and 800 − 720 are both 80.
  EXPECT_GT(corner.minX(), 400);
  EXPECT_GT(corner.minY(), 720);
  const auto items = itemBoxes(*menu);
  // Makes sure that all three items were found; an empty list would let the loop below pass
  // without comparing anything.
  ASSERT_EQ(items.size(), 3u);
  for (const auto& [name, box] : items) EXPECT_FALSE(overlaps(corner, box)) << name;

  const engine::Vec2 centre = centreOf(corner);
  t.tap(centre.x, centre.y);
  // Each tap is checked in three places: the sound itself, the icon shown and the stored value, 0
  // for off and 1 for on.
  EXPECT_FALSE(t.app().sounds().isOn());
  EXPECT_EQ(menu->soundIconShown().imagePath(), "Image/soundoff.png");
  EXPECT_EQ(t.store().findInt(roomcode::sound::kStoreKey), 0);
  t.tap(centre.x, centre.y);
  EXPECT_TRUE(t.app().sounds().isOn());
  EXPECT_EQ(menu->soundIconShown().imagePath(), "Image/soundon.png");
  EXPECT_EQ(t.store().findInt(roomcode::sound::kStoreKey), 1);
  // The tap must stop at the switch and not reach the like or more item too.
  EXPECT_EQ(t.hostCalls().count(Request::RateGame) + t.hostCalls().count(Request::MoreGames), 0);
  EXPECT_FALSE(t.app().isFading());
}

TEST_F(MainMenuTest, WhereTheDeviceCannotVibrateThereIsNoVibrationSwitch) {
  for (bool refused : {false, true}) {
    SCOPED_TRACE(refused ? "the host cannot tell" : "the host answers no");
    // Two rounds: in the first the host answers that it cannot vibrate, in the second it refuses
    // the question. Both must lead to a menu without the switch.
    t.host().refuse(engine::HostRequest::CanVibrate, refused);
    roomcode::vibration::findDeviceAndApplyStoredSwitch(game());
    // A new menu is built after the device was asked, since the one from SetUp was made before
    // that.
    start(roomcode::MainMenuScene::createScene(game()));
    const auto* menu = layer<roomcode::MainMenuScene>();
    ASSERT_NE(menu, nullptr);
    EXPECT_EQ(menu->vibrationSwitch(), nullptr);
    // Looks for the node by name as well, so a switch left in the tree cannot hide behind a null
    // pointer.
    for (const auto& child : menu->children()) EXPECT_NE(child->name(), "vibrationSwitch");
  }
}

// Beside the sound switch, clear of it and of every item's touch area; on until the player
// turns it off, kept in the store under its own key, and out of the game's state like the
// sound switch.
TEST_F(MainMenuTest, TheVibrationSwitchSitsBesideTheSoundSwitchAndTurnsVibrationOffAndOn) {
  // The host's answer must be set before the game asks, and the game must ask before the menu is
  // built, or the menu has no switch to show.
  t.host().setCanVibrate(true);
  roomcode::vibration::findDeviceAndApplyStoredSwitch(game());
  start(roomcode::MainMenuScene::createScene(game()));
  auto* menu = layer<roomcode::MainMenuScene>();
  ASSERT_NE(menu, nullptr);
  ASSERT_NE(menu->vibrationSwitch(), nullptr);
  const engine::Rect box = menu->vibrationSwitch()->boundingBox();
  const engine::Rect sound = menu->soundSwitch().boundingBox();
  EXPECT_TRUE(onScreen(box));
  EXPECT_FLOAT_EQ(centreOf(box).y, centreOf(sound).y);
  EXPECT_LT(box.maxX(), sound.minX()) << "to the sound switch's left, not touching it";
  // The sound switch and the menu's items are checked apart, because itemBoxes gathers only play,
  // like and more.
  for (const auto& [name, item] : itemBoxes(*menu)) EXPECT_FALSE(overlaps(box, item)) << name;

  EXPECT_TRUE(roomcode::vibration::isOn(game())) << "on when nothing is stored";
  EXPECT_EQ(menu->vibrationIconShown()->imagePath(), "Image/vibrationon.png");
  // Taken before the first tap and compared after it: turning vibration off changes the icon and
  // the store, but must not change the hash of the scene.
  const std::uint64_t stateBefore = engine::stateHash(*t.app().runningScene());
  const engine::Vec2 centre = centreOf(box);
  t.tap(centre.x, centre.y);
  EXPECT_FALSE(roomcode::vibration::isOn(game()));
  EXPECT_EQ(menu->vibrationIconShown()->imagePath(), "Image/vibrationoff.png");
  EXPECT_EQ(t.store().findInt(roomcode::vibration::kStoreKey), 0);
  EXPECT_TRUE(t.app().sounds().isOn()) << "sound is the other switch's";
  EXPECT_EQ(engine::stateHash(*t.app().runningScene()), stateBefore);
  // The centre was worked out before the first tap and is used again, so the switch has to stay
  // where it was when its icon changes.
  t.tap(centre.x, centre.y);
  EXPECT_TRUE(roomcode::vibration::isOn(game()));
  EXPECT_EQ(menu->vibrationIconShown()->imagePath(), "Image/vibrationon.png");
  EXPECT_EQ(t.store().findInt(roomcode::vibration::kStoreKey), 1);
  EXPECT_FALSE(t.app().isFading());
  EXPECT_EQ(running(), "MainMenuScene");
}

TEST_F(MainMenuTest, BackKeyIsConsumedAndAsksTheHostToCloseEvenWhenItCannot) {
  // Counts the key events that get past the menu to a listener on the scene behind it. It must
  // stay at 0, which shows that the menu consumes the key.
  int heardBehindTheMenu = 0;
  engine::KeyListener behind;
  behind.onReleased = [&](engine::KeyEvent&) { ++heardBehindTheMenu; };
  t.app().events().addKeyListener(t.app().runningScene(), std::move(behind));

  t.backKey();
  EXPECT_EQ(t.hostCalls().count(Request::CloseApp), 1);
  // From here on the host turns the request down. The second press must still ask, so the count
  // reaches 2, and the key must still not pass through.
  t.host().refuse(Request::CloseApp);
  t.backKey();
  EXPECT_EQ(t.hostCalls().count(Request::CloseApp), 2);
  EXPECT_EQ(heardBehindTheMenu, 0);
  t.seconds(1.0);
  EXPECT_EQ(running(), "MainMenuScene");
}

// --- screens of another shape ------------------------------------------------------------------

class ScreenShapeTest : public testing_support::ScreenTest {};

TEST_F(ScreenShapeTest, ALandscapeScreenShowsTheMenuBetweenBarsAndPlayStillPlays) {
  start(roomcode::MainMenuScene::createScene(game()));
  // The height fits at a scale of 1, so the 480-wide design stands in the middle with (1280 − 480)
  // / 2 = 400 pixels on either side. Play's x becomes 400 + 240 = 640. Touches count y from the
  // top, so its y becomes 800 − 320 = 480.
  t.platform().resize(1280, 800);
  // PLAY's centre, (240, 320) in design units, in the middle 480 pixels of the frame.
  t.deliver(engine::InputEvent::touch(engine::InputType::TouchBegan, {640, 480}));
  t.deliver(engine::InputEvent::touch(engine::InputType::TouchEnded, {640, 480}));
  // Room for the whole fade, so the next screen is the running one when its name is checked.
  t.frames(61);
  EXPECT_EQ(running(), "LevelScene");
}

// The room's home button, (414.5, 58.5) in design units, touched where each frame shows it,
// goes home; a touch on the scenery first, beside or below the design, leaves the room as it is.
TEST_F(ScreenShapeTest, TheSameDesignPointDoesTheSameOnEveryShapeAndTheSceneryReachesNothing) {
  struct Case {
    const char* screen;
    int width, height;
    // Where the home button appears in the frame's pixels, with y counted from the top.
    engine::Vec2 home;
    // A point outside the design; empty where the design fills the whole frame.
    std::optional<engine::Vec2> scenery;
  };
  const Case cases[] = {
      {"1080 x 1920, the design stretched", 1080, 1920, {932.6f, 1779.6f}, std::nullopt},
      {"1080 x 2400, scenery above and below", 1080, 2400, {932.6f, 1968.4f}, {{932.6f, 2300}}},
      {"1170 x 2532, scenery above and below", 1170, 2532, {1010.3f, 2098.4f}, {{1010.3f, 2400}}},
      {"1280 x 800, scenery beside", 1280, 800, {814.5f, 741.5f}, {{1000, 741.5f}}},
  };
  // The points follow from the button's place, 414.5 across and 800 − 58.5 = 741.5 down. At 1080 x
  // 1920 the axes scale apart, by 2.25 and 2.4: 932.6 and 1779.6. At 1080 x 2400 both scale by
  // 2.25, so the design is 1800 high with 300 above it, and y is 300 + 1668.4 = 1968.4. The design
  // then ends at 2100, so the touch at 2300 lands on scenery.
  for (const Case& c : cases) {
    SCOPED_TRACE(c.screen);
    // The new size is set before the room starts, and each round opens a new room, since the last
    // one ended on the menu.
    t.platform().resize(c.width, c.height);
    start(roomcode::createLevelScreen(game(), 2));
    ASSERT_EQ(running(), "Level2");
    using engine::InputEvent;
    using engine::InputType;
    // The scenery is touched first, while the room is still there to be left. It is level with the
    // button in one direction, so a touch pulled back to the design's edge would come close to it.
    if (c.scenery) {
      t.deliver(InputEvent::touch(InputType::TouchBegan, *c.scenery));
      t.deliver(InputEvent::touch(InputType::TouchEnded, *c.scenery));
      t.frames(61);
      EXPECT_EQ(running(), "Level2");
    }
    t.deliver(InputEvent::touch(InputType::TouchBegan, c.home));
    t.deliver(InputEvent::touch(InputType::TouchEnded, c.home));
    t.frames(61);
    EXPECT_EQ(running(), "MainMenuScene");
  }
}

// --- pictures decoded ahead -----------------------------------------------------------------

class PrefetchTest : public testing_support::ScreenTest {
 protected:
  bool asked(std::string_view assetPath) {
    const std::vector<std::string>& files = t.renderer().prefetchedFiles();
    // The renderer notes whole file paths, so the assets folder is put in front of the asset path
    // before the search.
    const std::string file = std::string(ROOMCODE_BUILT_ASSETS) + "/" + std::string(assetPath);
    return std::find(files.begin(), files.end(), file) != files.end();
  }
};

// A picture loaded already is not asked for again, so each check names one not yet shown.
TEST_F(PrefetchTest, EachScreenHasTheNextOnesPicturesDecodedAhead) {
  EXPECT_TRUE(asked(roomcode::MainMenuScene::kBackground)) << "the menu's, while the splash shows";
  EXPECT_TRUE(asked("Image/play1.png"));
  start(roomcode::MainMenuScene::createScene(game()));
  EXPECT_TRUE(asked(roomcode::LevelScene::kLockPicture))
      << "the level select's, while the menu shows";
  EXPECT_TRUE(asked(roomcode::LevelScene::kPageDot));
  EXPECT_TRUE(asked("fonts/fnt_pub1_0.png")) << "and the page of its numbers' font";
  // Level 8 becomes the furthest open one, so it is room 8's picture that the level select must
  // have decoded ahead.
  t.store().setInt(roomcode::Progress::kBestLevelKey, 8);
  start(roomcode::LevelScene::createScene(game()));
  EXPECT_TRUE(asked(game().rooms().record(8)->props[0].image)) << "the furthest open level's";
  EXPECT_TRUE(asked("Image/codekeypad.jpg")) << "and what every room shows";
  start(roomcode::createLevelScreen(game(), 2));
  const roomcode::LevelSpec& next = *game().rooms().record(3);
  EXPECT_TRUE(asked(next.background)) << "the next level's, while this one is played";
  EXPECT_TRUE(asked(next.props[0].image));
  // Marks the tilt note of level 16 as done before level 15 starts, because what to decode ahead
  // is settled from the store at that point. Nothing is stored for level 30, so its note is still
  // wanted below.
  t.store().setInt(roomcode::TiltNote::storeKey(16), 1);
  start(roomcode::createLevelScreen(game(), 15));
  EXPECT_TRUE(asked("Level1to20/whiteCircle.png")) << "level 16 rolls balls";
  EXPECT_FALSE(asked(roomcode::TiltNote::kStrip)) << "tilted there before: no note";
  start(roomcode::createLevelScreen(game(), 29));
  EXPECT_TRUE(asked(roomcode::TiltNote::kStrip)) << "level 30 not tilted yet: its note";
  // No room follows the last one, so the pictures to decode are those of the coming-soon screen.
  start(roomcode::createLevelScreen(game(), game().rooms().levelCount()));
  EXPECT_TRUE(asked(roomcode::ComingScene::kPicture)) << "after the last level";
}

// Scenery is decoded ahead only where the frame's shape will show it.
TEST_F(PrefetchTest, OnlyAFrameOfAnotherShapeHasTheNextScreensSceneryDecodedAhead) {
  const std::string pageScenery = roomcode::sceneryPicture(roomcode::LevelScene::kPagePicture);
  // Room 3 is the one after level 2, which the test plays; its scenery is found from its
  // background picture.
  const std::string roomScenery = roomcode::sceneryPicture(game().rooms().record(3)->background);
  t.platform().resize(1080, 1920);
  // Lets the app take in the new size before a screen starts, since the screen decides by the
  // frame's shape whether scenery is needed.
  t.app().pumpEvents();
  start(roomcode::MainMenuScene::createScene(game()));
  start(roomcode::createLevelScreen(game(), 2));
  EXPECT_FALSE(asked(pageScenery)) << "the design fills a frame of its own shape";
  EXPECT_FALSE(asked(roomScenery));
  // 2400 / 1080 is taller than the design's 800 / 480, which leaves bands above and below for
  // scenery to fill.
  t.platform().resize(1080, 2400);
  t.app().pumpEvents();
  start(roomcode::MainMenuScene::createScene(game()));
  EXPECT_TRUE(asked(pageScenery)) << "the level select's, while the menu shows";
  start(roomcode::createLevelScreen(game(), 2));
  EXPECT_TRUE(asked(roomScenery)) << "the next room's, while this one is played";
}

// The rooms' pictures may come after the start (a web page fetches them then). A room asked for
// before they are there waits, the level select staying, and opens with its pictures once they
// have come; going elsewhere meanwhile drops the wait.
TEST(RoomFilesTest, ARoomWaitsForItsPicturesAndOpensOnceTheyHaveCome) {
  namespace fs = std::filesystem;
  testing_support::TempFolder folder;
  const fs::path assets = folder.path() / "assets";
  // A real copy and not links, because the test moves part of it away and must not touch the built
  // assets.
  fs::copy(ROOMCODE_BUILT_ASSETS, assets, fs::copy_options::recursive);
  const fs::path rooms = fs::path(testing_support::baseRooms().record(1)->background).parent_path();
  // Moves the whole folder that holds room 1's background out of the assets, before the app is
  // launched and could load anything from it.
  fs::rename(assets / rooms, folder.path() / "later");
  testing_support::TestApp t(testing_support::LaunchTheGame{}, assets.string());
  roomcode::Game& game = roomcode::gameOf(t.app());
  // Tells the game that missing files are still on their way, so that it waits for them.
  game.setFilesComeLater(true);
  const auto running = [&t] { return t.app().runningScene()->name(); };
  roomcode::goTo(game, roomcode::ScreenId::levelSelect(), 0.0);
  t.frames(2);
  roomcode::goTo(game, roomcode::ScreenId::level(2), 0.0);
  t.frames(2);
  EXPECT_EQ(running(), "LevelScene");
  EXPECT_TRUE(game.awaitsFiles());
  // Asking for a screen whose pictures are there replaces the wait for room 2, so that room must
  // not open later on.
  roomcode::goTo(game, roomcode::ScreenId::mainMenu(), 0.0);
  t.frames(2);
  EXPECT_FALSE(game.awaitsFiles()) << "the player went elsewhere";
  // A second wait begins, this time for room 1 and from the menu, which stays on screen meanwhile.
  roomcode::goTo(game, roomcode::ScreenId::level(1), 0.0);
  t.frames(2);
  ASSERT_EQ(running(), "MainMenuScene");

  // The files must be back in place before filesArrived() is called, because the waiting room then
  // loads its pictures.
  fs::rename(folder.path() / "later", assets / rooms);
  game.filesArrived();
  t.frames(2);
  EXPECT_EQ(running(), "Level1");
  EXPECT_FALSE(game.awaitsFiles());
  // A texture id other than 0 shows that the picture was really loaded, and not only that the room
  // opened.
  EXPECT_NE(t.app().textures().get(testing_support::baseRooms().record(1)->background).id, 0u);
}

// The pictures of the screens other than the splash may come after the start, as a room's do:
// each screen asked for before its pictures are there waits, the splash staying, and opens once
// they have come.
TEST(RoomFilesTest, AScreenAskedForBeforeItsPicturesWaitsThenShows) {
  namespace fs = std::filesystem;
  // A screen to ask for, one of the pictures it needs and the name it runs under.
  struct Case {
    roomcode::ScreenId screen;
    std::string_view picture;
    std::string_view name;
  };
  const Case cases[] = {
      {roomcode::ScreenId::mainMenu(), roomcode::MainMenuScene::kBackground,
       roomcode::MainMenuScene::kScreenName},
      {roomcode::ScreenId::levelSelect(), roomcode::LevelScene::kLockPicture,
       roomcode::LevelScene::kScreenName},
      {roomcode::ScreenId::coming(), roomcode::ComingScene::kPicture,
       roomcode::ComingScene::kScreenName},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // Each round has its own copy of the assets and its own app, so no picture loaded in one round
    // can satisfy the next.
    testing_support::TempFolder folder;
    const fs::path assets = folder.path() / "assets";
    fs::copy(ROOMCODE_BUILT_ASSETS, assets, fs::copy_options::recursive);
    // Only one picture is taken away, and that alone must be enough to hold the screen back.
    fs::rename(assets / c.picture, folder.path() / "later");
    testing_support::TestApp t(testing_support::LaunchTheGame{}, assets.string());
    roomcode::Game& game = roomcode::gameOf(t.app());
    game.setFilesComeLater(true);
    const std::string before = t.app().runningScene()->name();
    roomcode::goTo(game, c.screen, 0.0);
    // Two frames, and two more after the files arrive, are far fewer than the 150 after which the
    // splash hands over by itself. The menu's case therefore cannot pass through that hand-over.
    t.frames(2);
    EXPECT_EQ(t.app().runningScene()->name(), before);
    EXPECT_TRUE(game.awaitsFiles());

    fs::rename(folder.path() / "later", assets / c.picture);
    game.filesArrived();
    t.frames(2);
    EXPECT_EQ(t.app().runningScene()->name(), c.name);
    EXPECT_NE(t.app().textures().get(c.picture).id, 0u);
  }
}

}  // namespace
