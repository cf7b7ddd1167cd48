// The level room: door, stairs, hint panel, keypad, video hint and completion, played through
// touches at the room's own coordinates.

#include "game/levels/level_room.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <nlohmann/json.hpp>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "game/app/vibrations.h"
#include "game/host/host_bridge.h"
#include "game/levels/level_screens.h"
#include "program/dump.h"
#include "screen_test_support.h"

namespace {

using Request = engine::HostRequest;
using roomcode::LevelRoom;
using roomcode::Progress;
using namespace testing_support::room;

constexpr int kSlideFrames = 36;  // 0.6 s

class LevelRoomTest : public testing_support::ScreenTest {
 protected:
  void open(int level) {
    start(roomcode::createLevelScreen(game(), level));
    room = layer<LevelRoom>();
    ASSERT_NE(room, nullptr);
  }
  void tapAt(engine::Vec2 p) { t.tap(p.x, p.y); }
  void openKeypad() {
    tapAt(kKeypadIcon);
    t.frames(kSlideFrames);
  }
  void type(const std::vector<int>& digits) {
    for (int digit : digits) tapAt(keyCentre(digit));
  }
  std::string entry() const { return room->codeKeypad()->entryText(); }
  float doorX() const { return room->doorSprite().position().x; }
  float hintX() const { return room->hint().position().x; }
  float keypadX() const { return room->codeKeypad()->panel().position().x; }
  std::optional<int> stored() { return t.store().findInt(Progress::kBestLevelKey); }

  LevelRoom* room = nullptr;
};

TEST_F(LevelRoomTest, Level1OpensWhenTheDoorIsTouchedAndEndsOnTheStairs) {
  open(1);
  EXPECT_EQ(room->codeKeypad(), nullptr);
  EXPECT_EQ(room->hintTextShown(), " Push the door ");
  tapAt(kStairs);  // on the closed door, inside the stairs area too
  EXPECT_TRUE(room->isDoorOpen());
  EXPECT_FALSE(t.app().isFading()) << "the touch that opens the door is not a stairs touch";
  t.frames(59);
  EXPECT_FLOAT_EQ(doorX(), kDoor.x - 100.0f);
  tapAt(kStairs);
  EXPECT_EQ(stored(), 2);
  EXPECT_EQ(game().progress().bestLevel(), 2);
  EXPECT_EQ(t.hostCalls().count(Request::ShowInterstitial), 1);
  t.seconds(1.0);
  EXPECT_EQ(running(), "Level2");
}

TEST_F(LevelRoomTest, Level1DoorStaysShutWhileTheHintIsOpen) {
  open(1);
  tapAt(kHintButton);
  t.frames(kSlideFrames);
  EXPECT_EQ(hintX(), 200.0f);
  tapAt(kDoor);  // under the open panel
  t.frames(60);
  EXPECT_FALSE(room->isDoorOpen());
  EXPECT_FLOAT_EQ(doorX(), kDoor.x) << "the door has not moved";
}

struct EntryCase {
  std::vector<int> digits;
  bool opens;
};

std::ostream& operator<<(std::ostream& out, const EntryCase& c) {
  for (int digit : c.digits) out << digit;
  return out;
}

class Level2Entry : public LevelRoomTest, public testing::WithParamInterface<EntryCase> {};

// "0250": compared as text after every digit, so the leading zero counts and an entry that
// only contains the code never matches.
TEST_P(Level2Entry, OpensOnlyOnTheCodeAsText) {
  open(2);
  openKeypad();
  type(GetParam().digits);
  t.frames(1);
  EXPECT_EQ(room->isDoorOpen(), GetParam().opens);
  if (GetParam().opens) {
    EXPECT_EQ(entry(), "");
    EXPECT_FALSE(room->codeKeypad()->display().isVisible());
    t.frames(kSlideFrames);
    EXPECT_EQ(keypadX(), -200.0f) << "a match closes the keypad";
  }
}

INSTANTIATE_TEST_SUITE_P(Codes, Level2Entry,
                         testing::Values(EntryCase{{2, 5, 0}, false}, EntryCase{{0, 2, 5, 0}, true},
                                         EntryCase{{1, 0, 2, 5, 0}, false},
                                         EntryCase{{0, 2, 5}, false}));

TEST_F(LevelRoomTest, EveryKeyTypesItsDigitAndTheEntryStopsAtSeven) {
  open(14);
  openKeypad();
  type({9, 8, 7, 6, 5, 4, 3});
  EXPECT_EQ(entry(), "9876543");
  type({2, 1, 0});
  EXPECT_EQ(entry(), "9876543");
  EXPECT_EQ(room->codeKeypad()->display().text(), "9876543");
  tapAt(kKeypadIcon);  // closing throws the entry away
  EXPECT_EQ(entry(), "");
  EXPECT_EQ(room->codeKeypad()->display().text(), " ");
  t.frames(kSlideFrames + 1);
  openKeypad();
  type({0, 1, 1, 0, 2, 2});
  EXPECT_TRUE(room->isDoorOpen() || room->codeKeypad()->keypadMovingOut());
  t.frames(1);
  EXPECT_TRUE(room->isDoorOpen());
}

// The keypad answers every press: the key shows pressed for 0.15 s under the finger, a full
// entry that does not open blinks the red light three times and no more, and the code that
// opens lights the green one, which stays lit while the panel slides away and goes out when
// the keypad is opened again.
TEST_F(LevelRoomTest, TheKeypadAnswersWithAPressedKeyAndItsRedAndGreenLights) {
  open(2);
  openKeypad();
  const roomcode::CodeKeypad& keypad = *room->codeKeypad();
  const roomcode::room_layout::Area& four = roomcode::room_layout::kKeys[4];
  tapAt(keyCentre(4));
  ASSERT_TRUE(keypad.pressedKey().isVisible());
  const engine::Vec2 pressedAt = keypad.panel().convertToWorldSpace(keypad.pressedKey().position());
  EXPECT_TRUE(four.contains(pressedAt.x, pressedAt.y)) << "under the finger";
  t.frames(7);  // 0.15 s, less the tap's own frame
  EXPECT_TRUE(keypad.pressedKey().isVisible());
  t.frames(1);
  EXPECT_FALSE(keypad.pressedKey().isVisible());

  type({1, 1, 1, 1, 1});
  EXPECT_FALSE(keypad.redLight().isVisible()) << "six digits are not a full entry";
  tapAt(keyCentre(1));
  std::vector<bool> lit;
  for (int frame = 0; frame < 60; ++frame) {
    if (frame % 9 == 0) lit.push_back(keypad.redLight().isVisible());
    t.frames(1);
  }
  EXPECT_EQ(lit, (std::vector<bool>{true, false, true, false, true, false, false}));
  tapAt(keyCentre(1));  // an eighth press is not taken, and does not blink again
  EXPECT_FALSE(keypad.redLight().isVisible());
  EXPECT_FALSE(keypad.greenLight().isVisible());

  tapAt(kKeypadIcon);  // close and start again
  t.frames(kSlideFrames + 1);
  openKeypad();
  type({0, 2, 5, 0});
  EXPECT_TRUE(keypad.greenLight().isVisible());
  EXPECT_FALSE(keypad.redLight().isVisible());
  t.frames(kSlideFrames);
  EXPECT_EQ(keypadX(), -200.0f);
  EXPECT_TRUE(keypad.greenLight().isVisible()) << "still lit on the panel that slid away";
  openKeypad();
  EXPECT_FALSE(keypad.greenLight().isVisible());
}

// A phone's host, which can vibrate: the game finds it as a launch does.
class KeypadVibrationTest : public LevelRoomTest {
 protected:
  void SetUp() override {
    t.host().setCanVibrate(true);
    roomcode::vibration::findDeviceAndApplyStoredSwitch(game());
  }
  // The host's vibrate requests, in order.
  std::vector<std::string> vibrationsAsked() {
    return testing_support::vibrationsIn(t.hostCalls());
  }
};

using Names = std::vector<std::string>;

TEST_F(KeypadVibrationTest, EachKeyTicksAWrongFullEntryAndTheOpeningCodeEachVibrateTheirOwnWay) {
  roomcode::HapticsRecord record(t.app());
  open(2);
  openKeypad();
  type({1, 1, 1, 1, 1, 1});
  EXPECT_EQ(record.take(), Names(6, "key")) << "six digits are not a full entry";
  tapAt(keyCentre(1));
  EXPECT_EQ(roomcode::dumpRunningScreen(t.app(), nullptr, &record)["haptics"],
            nlohmann::json({"key", "wrong"}));
  tapAt(keyCentre(1));  // an eighth press is not taken
  EXPECT_EQ(roomcode::dumpRunningScreen(t.app(), nullptr, &record)["haptics"],
            nlohmann::json::array());

  tapAt(kKeypadIcon);
  t.frames(kSlideFrames + 1);
  openKeypad();
  type({0, 2, 5, 0});
  EXPECT_EQ(roomcode::dumpRunningScreen(t.app(), nullptr, &record)["haptics"],
            nlohmann::json({"key", "key", "key", "key", "open"}));
  EXPECT_EQ(roomcode::dumpRunningScreen(t.app(), nullptr, &record)["haptics"],
            nlohmann::json::array())
      << "only what started since the previous dump";

  Names asked(7, "vibrateKey");
  asked.push_back("vibrateWrong");
  asked.insert(asked.end(), 4, "vibrateKey");
  asked.push_back("vibrateOpen");
  EXPECT_EQ(vibrationsAsked(), asked);
}

TEST_F(KeypadVibrationTest, SwitchedOffNothingVibratesAndWithoutARecordTheDumpListsNone) {
  t.store().setInt(roomcode::vibration::kStoreKey, 0);
  roomcode::vibration::findDeviceAndApplyStoredSwitch(game());  // the next launch
  roomcode::HapticsRecord record(t.app());
  open(2);
  openKeypad();
  type({0, 2, 5, 0});
  EXPECT_EQ(record.take(), Names{});
  EXPECT_EQ(vibrationsAsked(), Names{});

  roomcode::vibration::setOn(game(), true);
  open(2);
  openKeypad();
  type({0, 2, 5, 0});
  EXPECT_EQ(vibrationsAsked().size(), 5u);
  EXPECT_EQ(roomcode::dumpRunningScreen(t.app(), nullptr)["haptics"], nlohmann::json::array())
      << "no record given";
}

TEST_F(LevelRoomTest, TheLowerPanelNamesTheLevelInItsGroove) {
  for (int level : {1, 7, 30}) {
    open(level);
    const engine::BitmapLabel* label = nullptr;
    for (const auto& child : room->children()) {
      if (child->name() == "levelNumber")
        label = dynamic_cast<const engine::BitmapLabel*>(child.get());
    }
    ASSERT_NE(label, nullptr) << level;
    EXPECT_EQ(label->text(), "LEVEL " + std::to_string(level));
    const engine::Rect box = label->boundingBox();
    // Inside the groove, x 16 … 264 and y 30 … 82, clear of the hint button's touch area.
    EXPECT_GT(box.minX(), 16);
    EXPECT_LT(box.maxX(), 264);
    EXPECT_GT(box.minY(), 30);
    EXPECT_LT(box.maxY(), 82);
  }
}

TEST_F(LevelRoomTest, TouchesOnTheEdgeOfAnAreaAreOutsideIt) {
  open(2);
  tapAt({layout::kHintButton.minX, kHintButton.y});  // left edge of the hint button
  tapAt({kHintButton.x, layout::kHintButton.maxY});  // top edge
  t.frames(kSlideFrames);
  EXPECT_EQ(hintX(), -200.0f);
  openKeypad();
  const layout::Area& five = layout::kKeys[5];
  tapAt({five.minX, five.centre().y});
  tapAt({five.centre().x, five.maxY});
  EXPECT_EQ(entry(), "");
  type({0, 2, 5, 0});
  t.frames(1);
  tapAt({layout::kStairs.minX, kStairs.y});  // stairs' left edge, door open
  tapAt({kStairs.x, layout::kStairs.maxY});  // top edge
  EXPECT_FALSE(t.app().isFading());
  tapAt({layout::kStairs.minX + 1, layout::kStairs.minY + 1});
  EXPECT_TRUE(t.app().isFading());
}

TEST_F(LevelRoomTest, HintAndKeypadShutEachOtherOutAndTheHintStaysShutOnceTheDoorOpens) {
  open(3);
  openKeypad();
  tapAt(kHintButton);
  t.frames(kSlideFrames);
  EXPECT_EQ(hintX(), -200.0f) << "no hint while the keypad is open";
  tapAt(kKeypadIcon);
  t.frames(kSlideFrames + 1);
  tapAt(kHintButton);
  t.frames(kSlideFrames);
  EXPECT_EQ(hintX(), 200.0f);
  tapAt(kKeypadIcon);
  t.frames(kSlideFrames);
  EXPECT_EQ(keypadX(), -200.0f) << "no keypad while the hint is open";
  tapAt(kHintButton);
  t.frames(kSlideFrames + 1);
  EXPECT_EQ(hintX(), -200.0f);

  openKeypad();
  type({1, 7, 4, 3});
  t.frames(kSlideFrames + 1);
  tapAt(kHintButton);
  t.frames(kSlideFrames);
  EXPECT_EQ(hintX(), -200.0f) << "no hint once the door has opened";
}

TEST_F(LevelRoomTest, PanelsToggleOnlyAtRest) {
  open(4);
  tapAt(kHintButton);
  tapAt(kHintButton);  // while it slides in
  t.frames(kSlideFrames);
  EXPECT_EQ(hintX(), 200.0f);
  tapAt(kHintButton);
  t.frames(kSlideFrames);
  EXPECT_EQ(hintX(), -200.0f);

  tapAt(kKeypadIcon);
  t.frames(10);
  tapAt(kKeypadIcon);  // mid-slide: nothing
  t.frames(kSlideFrames);
  EXPECT_EQ(keypadX(), 200.0f);
  EXPECT_TRUE(room->codeKeypad()->keypadOpen());
}

// A room with nothing asked of it needs no frame, so a window showing it rests; whatever its
// update has to start (a slide, the door) makes the next frame due, however it was asked for.
TEST_F(LevelRoomTest, ARoomRestsUntilItsUpdateHasSomethingToStart) {
  open(4);
  t.frames(2);
  EXPECT_EQ(t.app().firstFrameDue(), engine::kNoFrameDue) << "nothing asked of it";
  tapAt(kHintButton);
  t.frames(1);
  EXPECT_EQ(t.app().firstFrameDue(), 1) << "the hint slides in";
  t.frames(kSlideFrames - 1);
  EXPECT_EQ(t.app().firstFrameDue(), engine::kNoFrameDue) << "the hint is open";
  tapAt(kHintButton);
  t.frames(kSlideFrames);
  openKeypad();
  EXPECT_EQ(t.app().firstFrameDue(), engine::kNoFrameDue) << "the keypad is open";
  // Asked for without a touch of the player's: by the keypad, say.
  room->requestDoor();
  EXPECT_EQ(t.app().firstFrameDue(), 1) << "the door is to slide";
}

TEST_F(LevelRoomTest, ARoomWithBallsNeverRests) {
  open(16);
  t.frames(120);
  EXPECT_EQ(t.app().firstFrameDue(), 1);
}

TEST_F(LevelRoomTest, DuringTheSlideInADigitCountsOnlyWhereThePanelAlreadyIs) {
  open(4);
  tapAt(kKeypadIcon);
  t.frames(15);  // the panel's right edge has passed the left column, not the right one
  const float rightEdge = room->codeKeypad()->panel().boundingBox().maxX();
  ASSERT_GT(rightEdge, keyCentre(1).x);
  ASSERT_LT(rightEdge, keyCentre(3).x);
  type({3, 1});
  EXPECT_EQ(entry(), "1");
}

// A code completed while the keypad still slides in starts the slide out over the slide in; the
// two moves carry each other's steps, and the panel must still come to rest exactly closed, or
// the keypad, opened only from exact rest, could never open again in that room.
TEST_F(LevelRoomTest, ACodeCompletedDuringTheSlideInLeavesThePanelExactlyClosed) {
  for (int framesIn = 20; framesIn < kSlideFrames; ++framesIn) {
    SCOPED_TRACE(framesIn);
    open(2);
    tapAt(kKeypadIcon);
    t.frames(framesIn);
    type({0, 2, 5, 0});
    if (entry() != "0250" && !room->isDoorOpen()) continue;  // the keys were not under the panel
    t.frames(2 * kSlideFrames);
    EXPECT_EQ(keypadX(), roomcode::CodeKeypad::kClosedX);
  }
}

TEST_F(LevelRoomTest, TheStairsAreLiveFromTheStartOfTheDoorsSlide) {
  open(2);
  tapAt(kStairs);
  openKeypad();
  type({0, 2, 5, 0});
  EXPECT_FALSE(t.app().isFading()) << "closed door: the stairs are not touchable";
  t.frames(1);
  ASSERT_TRUE(room->isDoorOpen());
  ASSERT_GT(doorX(), kDoor.x - 100.0f) << "still sliding";
  tapAt(kStairs);
  EXPECT_TRUE(t.app().isFading());
  EXPECT_EQ(t.app().incomingScene()->name(), "Level3");
}

TEST_F(LevelRoomTest, EnteringTheCodeAgainSlidesTheDoor100Further) {
  open(5);
  openKeypad();
  type({2, 0, 1, 2});
  t.frames(60 + kSlideFrames);
  openKeypad();
  type({2, 0, 1, 2});
  t.frames(61);
  EXPECT_FLOAT_EQ(doorX(), kDoor.x - 200.0f);
}

// Level 29's code is the single key 5, so the keypad can be closed by the code, opened again
// and the key typed once more before the door has finished its first slide: the second
// request adds its own 100 units instead of cutting the first slide short.
TEST_F(LevelRoomTest, ACodeEnteredAgainDuringTheDoorsSlideStillSlidesItTwoHundred) {
  constexpr int kDoorSlideFrames = 60;
  constexpr int kPanelCoversKey5 = 21;  // frames of the slide-in before key 5 is under the panel
  open(29);
  openKeypad();
  type({5});  // its frame is the door's first
  t.frames(kSlideFrames - 1);
  tapAt(kKeypadIcon);
  t.frames(kPanelCoversKey5);
  const int slideFramesDone = kSlideFrames + 1 + kPanelCoversKey5;
  ASSERT_EQ(slideFramesDone, kDoorSlideFrames - 2);
  ASSERT_FLOAT_EQ(doorX(), kDoor.x - 100.0f * slideFramesDone / kDoorSlideFrames);
  type({5});
  ASSERT_FALSE(room->codeKeypad()->keypadOpen()) << "the second 5 matched and closed the keypad";
  t.frames(kDoorSlideFrames);
  EXPECT_FLOAT_EQ(doorX(), kDoor.x - 200.0f);
  t.frames(10);
  EXPECT_FLOAT_EQ(doorX(), kDoor.x - 200.0f) << "at rest";
}

TEST_F(LevelRoomTest, CompletingALevelBelowTheRecordLeavesItAlone) {
  t.store().setInt(std::string(Progress::kBestLevelKey), 12);
  game().progress().load();
  open(5);
  openKeypad();
  type({2, 0, 1, 2});
  t.frames(1);
  tapAt(kStairs);
  EXPECT_EQ(stored(), 12);
  t.seconds(1.0);
  EXPECT_EQ(running(), "Level6");
}

TEST_F(LevelRoomTest, WithoutAnAdvertTheGameStillGoesOnToTheNextLevel) {
  t.host().refuse(Request::ShowInterstitial);
  open(1);
  tapAt(kStairs);
  t.frames(1);
  tapAt(kStairs);
  EXPECT_EQ(stored(), 2) << "progress is saved before the advert is asked for";
  t.seconds(1.0);
  EXPECT_EQ(running(), "Level2");
}

TEST_F(LevelRoomTest, HomeLeadsToTheMainMenuAndBackToLevelSelectAtAnyMoment) {
  open(6);
  tapAt(kHomeButton);
  t.seconds(1.0);
  EXPECT_EQ(running(), "MainMenuScene");

  open(7);
  tapAt(kHintButton);
  t.frames(5);
  t.backKey();  // mid-slide
  t.seconds(1.0);
  EXPECT_EQ(running(), "LevelScene");
}

// The whole game, as a player who knows the codes: each code opens its door, the stairs lead
// to the next level, the record follows, and the last level leads to the coming-soon screen.
TEST_F(LevelRoomTest, EveryLevelOfTheCatalogueIsSolvedByItsCodeAndLeadsToTheNext) {
  open(1);
  const int last = game().progress().lastLevel();
  for (const roomcode::LevelSpec* level : game().rooms().levels()) {
    const roomcode::LevelSpec& record = *level;
    SCOPED_TRACE("level " + std::to_string(record.number));
    ASSERT_EQ(running(), "Level" + std::to_string(record.number));
    room = layer<LevelRoom>();
    if (record.mechanics == roomcode::Mechanics::PushDoor) {
      tapAt(kStairs);
    } else {
      openKeypad();
      for (char digit : record.answerCode) tapAt(keyCentre(digit - '0'));
    }
    t.frames(1);
    ASSERT_TRUE(room->isDoorOpen());
    tapAt(kStairs);
    t.seconds(1.0);
    EXPECT_EQ(game().progress().bestLevel(), std::min(record.number + 1, last));
  }
  EXPECT_EQ(running(), "ComingScene");
  EXPECT_EQ(stored(), last);
}

class VideoHintTest : public LevelRoomTest {
 protected:
  void withVideoReady(bool ready) { t.host().setRewardVideoReady(ready); }
  void openHintAndTapVideo() {
    tapAt(kHintButton);
    t.frames(kSlideFrames);
    tapAt(kVideoButton);
  }
};

TEST_F(VideoHintTest, TheButtonRevealsTheHintAtOnceAndAsksForTheVideoOnce) {
  open(11);
  EXPECT_EQ(room->hintTextShown(), " To get hint watch video ");
  EXPECT_EQ(room->hint().label()->scale(), 0.5f);
  ASSERT_NE(room->videoButton(), nullptr);
  openHintAndTapVideo();
  EXPECT_EQ(room->hintTextShown(), "Figure out the value of CODE where F is 6");
  EXPECT_EQ(room->hint().label()->scale(), 0.5f) << "level 11's own hint scale";
  EXPECT_EQ(room->hint().label()->position(), (engine::Vec2{150, 120}));
  EXPECT_EQ(room->videoButton(), nullptr);
  EXPECT_EQ(t.hostCalls().count(Request::ShowRewardVideo), 1);
  EXPECT_EQ(hintX(), 200.0f) << "the tap on the button is not a touch on the hint button's area";
  tapAt(kVideoButton);
  EXPECT_EQ(t.hostCalls().count(Request::ShowRewardVideo), 1);
}

// The node of that name in a dump, depth first; null when there is none.
const nlohmann::json* findDumped(const nlohmann::json& nodes, std::string_view name) {
  for (const nlohmann::json& node : nodes) {
    if (node.value("name", "") == name) return &node;
    if (node.contains("nodes")) {
      if (const nlohmann::json* found = findDumped(node["nodes"], name)) return found;
    }
  }
  return nullptr;
}

// The label's box is 1.3 panels wide whatever its text, so the dump reports that width, scaled;
// its height is its lines', which the text and the wrap at that width decide.
TEST_F(VideoHintTest, TheHintLabelIsDumpedWithItsBoxNotItsTextsWidth) {
  struct Case {
    int level;
    bool tapVideo;
    int lines;
  };
  const Case cases[] = {{3, false, 5}, {11, false, 2}, {11, true, 3}, {29, true, 6}};
  const auto font = t.app().fonts().get("fonts/hint.fnt");
  ASSERT_NE(font, nullptr);
  for (const Case& c : cases) {
    SCOPED_TRACE("level " + std::to_string(c.level) + (c.tapVideo ? ", after the video" : ""));
    open(c.level);
    if (c.tapVideo) {
      openHintAndTapVideo();
    } else {
      tapAt(kHintButton);
      t.frames(kSlideFrames);
    }
    const engine::BitmapLabel& label = *room->hint().label();
    ASSERT_EQ(label.lineCount(), c.lines);
    const nlohmann::json dump = roomcode::dumpRunningScreen(t.app(), nullptr);
    const nlohmann::json* dumped = findDumped(dump["nodes"], "hint");
    ASSERT_NE(dumped, nullptr);
    EXPECT_FLOAT_EQ((*dumped)["w"].get<float>(),
                    1.3f * room->hint().contentSize().width * label.scale());
    EXPECT_FLOAT_EQ((*dumped)["h"].get<float>(),
                    static_cast<float>(c.lines * font->lineHeight()) * label.scale());
  }
}

TEST_F(VideoHintTest, WithoutAVideoThereIsNoButtonForTheWholeVisit) {
  withVideoReady(false);
  open(8);
  EXPECT_EQ(room->videoButton(), nullptr);
  withVideoReady(true);
  openHintAndTapVideo();
  EXPECT_EQ(room->hintTextShown(), " To get hint watch video ");
  EXPECT_EQ(t.hostCalls().count(Request::ShowRewardVideo), 0);

  open(8);  // a new visit asks again
  EXPECT_NE(room->videoButton(), nullptr);
}

TEST_F(VideoHintTest, EarlyLevelsShowTheirHintAtOnceAndNeverAskForVideos) {
  for (int level = 1; level <= 5; ++level) {
    open(level);
    EXPECT_EQ(room->hintTextShown(), game().rooms().record(level)->hintText);
    EXPECT_EQ(room->hint().label()->position(), (engine::Vec2{130, 120}));
    EXPECT_EQ(room->videoButton(), nullptr);
  }
  EXPECT_EQ(t.hostCalls().count(Request::HasRewardVideo), 0);
}

TEST_F(VideoHintTest, ATapDuringTheSlidePlacesTheHintFromThePanelsPositionThen) {
  open(9);
  tapAt(kHintButton);
  t.frames(30);  // nearly open
  const engine::Vec2 panelNow = room->hint().position();
  const engine::Rect button = room->videoButton()->boundingBox();
  const engine::Vec2 onButton{
      panelNow.x - layout::kHintPanelWidth / 2 + button.x + button.width / 2,
      panelNow.y - layout::kHintPanelHeight / 2 + button.y + button.height / 2};
  t.down(onButton.x, onButton.y);
  t.frames(1);
  const engine::Vec2 panelAt = room->hint().position();  // where the click finds it
  t.up(onButton.x, onButton.y);
  ASSERT_EQ(room->hintTextShown(), game().rooms().record(9)->hintText);
  EXPECT_FLOAT_EQ(room->hint().label()->position().x, panelAt.x - 50);
  t.frames(kSlideFrames);
  EXPECT_EQ(hintX(), 200.0f);
}

}  // namespace
