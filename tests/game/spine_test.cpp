/*
 * Checks the game's skeleton: starting up, pausing, building screens, keeping the best-level
 * record, asking the host for things, and two games running side by side. The tests drive a
 * TestApp frame by frame and read back the running scene, the game's clock, the store or the
 * recorded host requests. The record is looked at in two places, the app's own store and a second
 * store opened afresh on the same folder, because a value set but not flushed shows only in the
 * first. Fixtures and locals are declared so that folders outlive the apps using them.
 */
#include <gtest/gtest.h>

#include <climits>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "engine/bitmap_label.h"
#include "engine/host.h"
#include "engine/log.h"
#include "engine/platform/posix/posix_store_files.h"
#include "engine/scene.h"
#include "engine/view.h"
#include "game/app/game.h"
#include "game/app/navigation.h"
#include "game/app/screen.h"
#include "game/host/desktop_host.h"
#include "game/host/host_bridge.h"
#include "game/levels/level_room.h"
#include "game/levels/level_screens.h"
#include "game/screens/coming_scene.h"
#include "game/screens/level_scene.h"
#include "game/start.h"
#include "screen_test_support.h"
#include "support/captured_errors.h"
#include "support/test_app.h"
#include "support/test_host.h"

namespace {

using roomcode::HostBridge;
using roomcode::Progress;

// The frame interval matters to the other tests here too: at 1/60 of a second, sixty frames are
// one second of game time.
TEST(GameTest, StartingSetsUpTheViewAndRunsTheFirstScreen) {
  testing_support::TestApp t(testing_support::LaunchTheGame{}, "");
  EXPECT_EQ(t.app().view()->designResolution(), (engine::Size{480, 800}));
  EXPECT_EQ(t.app().visibleSize(), (engine::Size{480, 800}));
  EXPECT_DOUBLE_EQ(t.app().frameInterval(), 1.0 / 60.0);
  ASSERT_NE(t.app().runningScene(), nullptr);
  EXPECT_EQ(t.app().runningScene()->name(), "SplashScene");
}

// Game time is compared with its value at the start, not with zero. Sixty frames in the background
// must add nothing, and the sixty after returning must add exactly 60 x 1/60 = 1.0, so the paused
// second is not caught up afterwards.
TEST(GameTest, BackgroundStopsTheFrameLoopAndForegroundRestartsIt) {
  testing_support::TestApp t(testing_support::LaunchTheGame{}, "");
  const double started = t.app().gameTime();
  t.deliver(engine::InputEvent::lifecycle(engine::InputType::Background));
  t.frames(60);
  EXPECT_EQ(t.app().gameTime(), started);
  t.deliver(engine::InputEvent::lifecycle(engine::InputType::Foreground));
  t.frames(60);
  EXPECT_DOUBLE_EQ(t.app().gameTime(), started + 1.0);
}

// A layer whose init returns false is left out, yet the scene still comes back with its name, so
// callers get a scene without children and not a null. ComingScene is the counterpart: its layer
// succeeds and hangs at z-order 0 as the only child.
TEST(ScreensTest, AScreenWhoseLayerFailsIsAnEmptyScene) {
  testing_support::TestApp t(testing_support::LaunchTheGame{}, "");
  roomcode::Game& game = roomcode::gameOf(t.app());
  struct Failing : engine::Layer {
    explicit Failing(roomcode::Game&) {}
    bool init() override { return false; }
  };
  auto scene = roomcode::buildScreen<Failing>(game, "Failing");
  EXPECT_EQ(scene->name(), "Failing");
  EXPECT_TRUE(scene->children().empty());
  auto coming = roomcode::ComingScene::createScene(game);
  ASSERT_EQ(coming->children().size(), 1u);
  EXPECT_EQ(coming->children()[0]->zOrder(), 0);
}

// One table builds every screen by its identity; a level the catalogue does not hold is an
// empty scene, and completing the last level leads to the coming-soon screen.
TEST(NavigationTest, EveryScreenIdBuildsItsScreenAndLevelsLeadOnToComingSoon) {
  using roomcode::ScreenId;
  testing_support::TestApp t(testing_support::LaunchTheGame{}, ROOMCODE_BUILT_ASSETS);
  const roomcode::Game& game = roomcode::gameOf(t.app());
  struct Case {
    ScreenId screen;
    std::string name;  // empty: an empty scene
  };
  // The last level is taken from the running game, so the cases stay right when packs add levels.
  // With 30 levels, 0 and 31 are the ids just outside the range and 1 and 30 the ones just inside.
  const int last = game.progress().lastLevel();
  ASSERT_EQ(last, game.rooms().levelCount());
  ASSERT_GE(last, 30) << "the base pack's thirty and any other pack's";
  const Case cases[] = {{ScreenId::splash(), "SplashScene"},
                        {ScreenId::mainMenu(), "MainMenuScene"},
                        {ScreenId::levelSelect(), "LevelScene"},
                        {ScreenId::level(1), "Level1"},
                        {ScreenId::level(last), "Level" + std::to_string(last)},
                        {ScreenId::coming(), "ComingScene"},
                        {ScreenId::level(0), ""},
                        {ScreenId::level(last + 1), ""}};
  // An empty name stands for both expectations at once: the scene has no name and no children. The
  // pointer itself must still be non-null, even for a level that does not exist.
  for (const Case& c : cases) {
    const auto scene = roomcode::createScreen(roomcode::gameOf(t.app()), c.screen);
    ASSERT_NE(scene, nullptr);
    EXPECT_EQ(scene->name(), c.name);
    EXPECT_EQ(scene->children().size(), c.name.empty() ? 0u : 1u) << c.name;
  }
  // With 30 levels this reads: 1 leads to 2, 29 leads to 30, and 30 leads to the coming-soon
  // screen instead of a level 31.
  EXPECT_EQ(roomcode::afterLevel(game, 1), ScreenId::level(2));
  EXPECT_EQ(roomcode::afterLevel(game, last - 1), ScreenId::level(last));
  EXPECT_EQ(roomcode::afterLevel(game, last), ScreenId::coming());
}

// Tests Progress on its own over a real store in a temporary folder, without launching the game,
// so nothing but the test loads or raises the record.
class ProgressTest : public ::testing::Test {
 protected:
  // The last level of the packs the progress is kept for.
  static constexpr int kLast = 30;
  // Members are destroyed in reverse order, so progress goes first, then the app that owns the
  // store, then this folder. Moving it below the app would remove the folder while the store still
  // exists.
  testing_support::TempFolder data;
  std::unique_ptr<testing_support::TestApp> t;

  // Built from the store inside t, so it has to be declared after t and created after it in SetUp.
  std::unique_ptr<Progress> progress;

  void SetUp() override {
    t = std::make_unique<testing_support::TestApp>("", data.path().string());
    progress = std::make_unique<Progress>(t->store(), kLast);
  }
  // A record the store holds, as a run that saved it before would have left it.
  void recordIs(int level) {
    // Sets the value in the app's store without flushing it, then loads it. The folder therefore
    // still holds whatever was last flushed, which the checks on onDisk rely on.
    t->store().setInt("BestLevel", level);
    progress->load();
  }
  // Opens a new store on the folder at each call, so it sees only what has been flushed and not
  // values waiting in the app's store. Empty when the key was never written.
  std::optional<int> onDisk() const {
    return engine::KeyValueStore(engine::posix::storeFiles(), data.path().string())
        .findInt("BestLevel");
  }
};

// Above 30 is kept as it is; below 1 would lock level 1 too, with no way back.
TEST_F(ProgressTest, LoadTakesTheStoredValueAsItIsButNeverBelowLevel1) {
  progress->load();
  EXPECT_EQ(progress->bestLevel(), 1) << "nothing stored reads as 1";
  // The pairs are the stored value and what load makes of it: 40 stays 40 although the last level
  // is 30, 0 and -3 become 1, and the two int limits show that no arithmetic on the value
  // overflows here.
  for (const auto& [stored, loaded] :
       {std::pair{15, 15}, {40, 40}, {1, 1}, {0, 1}, {-3, 1}, {INT_MIN, 1}, {INT_MAX, INT_MAX}}) {
    t->store().setInt("BestLevel", stored);
    progress->load();
    EXPECT_EQ(progress->bestLevel(), loaded) << "stored " << stored;
  }
  EXPECT_FALSE(onDisk().has_value()) << "loading never writes";
}

// Completing level n offers n + 1 as the new record, capped at the last level, and it is taken
// only when greater. Record 5 with level 5 gives 6; record 9 with level 5 offers 6 and stays 9;
// record 30 with level 30 offers 30 and stays. A record of 40 is not pulled down to the cap.
TEST_F(ProgressTest, CompletingALevelRaisesTheRecordOnlyUpwardsAndNeverPastTheLastLevel) {
  const int last = kLast;
  struct Case {
    int record;
    int completed;
    int expected;
    bool written;
  };
  for (const Case c : {Case{1, 1, 2, true}, Case{9, 5, 9, false}, Case{5, 5, 6, true},
                       Case{last - 1, last - 1, last, true}, Case{last, last, last, false},
                       Case{last + 10, 12, last + 10, false}}) {
    recordIs(c.record);
    const bool raised = progress->raise(c.completed);
    EXPECT_EQ(raised, c.written) << "record " << c.record << ", level " << c.completed;
    EXPECT_EQ(progress->bestLevel(), c.expected);
    // The disk is checked only for rows that write, because the rows share one folder: after the
    // first row it holds 2, and the second row, which writes nothing, leaves that 2 there although
    // its record is 9.
    if (c.written) {
      EXPECT_EQ(onDisk(), c.expected) << "flushed before the screen changes";
    }
  }
}

// Two runs on one data folder: the one that loaded first must not take back what the other
// saved in between.
TEST_F(ProgressTest, ARaiseKeepsTheHigherRecordAnotherRunSavedMeanwhile) {
  // This load comes before the other run's flush, so progress holds 1 in memory. Raising by level
  // 1 would offer 2; the result must be the other run's 30, both on disk and in the app's store.
  progress->load();
  engine::KeyValueStore otherRun(engine::posix::storeFiles(), data.path().string());
  otherRun.setInt("BestLevel", 30);
  ASSERT_TRUE(otherRun.flush());

  EXPECT_TRUE(progress->raise(1));
  EXPECT_EQ(onDisk(), 30);
  EXPECT_EQ(t->store().getInt("BestLevel", 0), 30);
}

// Neither loading nor a raise that changes nothing may create the key. The second half needs
// recordIs to leave its value unflushed, since a flush inside raise would carry it to disk and
// show up here.
TEST_F(ProgressTest, AFreshInstallStoresNothingUntilTheFirstCompletion) {
  progress->load();
  EXPECT_FALSE(onDisk().has_value());
  recordIs(kLast);
  progress->raise(kLast);
  EXPECT_FALSE(onDisk().has_value())
      << "the last level is not greater than itself: nothing is written";
}

// --- the host ---------------------------------------------------------------------------------

using Request = engine::HostRequest;
using Requests = std::vector<Request>;

// Each of the bridge's calls, and the request it makes of the running game's host.
struct BridgeCall {
  // A plain function pointer is enough because the bridge's calls are static and take the host as
  // their argument.
  bool (*call)(engine::Host&);
  Request request;
};
constexpr BridgeCall kBridgeCalls[] = {
    {&HostBridge::showInterstitial, Request::ShowInterstitial},
    {&HostBridge::showRewardVideo, Request::ShowRewardVideo},
    {&HostBridge::closeApp, Request::CloseApp},
    {&HostBridge::rateGame, Request::RateGame},
    {&HostBridge::moreGames, Request::MoreGames},
    {&HostBridge::hasRewardVideo, Request::HasRewardVideo},
};

// Each request is made twice, once while the host takes it and once after it has been told to
// refuse it, and the bridge must pass the host's answer back unchanged.
TEST(HostBridgeTest, EachCallIsOneRequestOfTheRunningGamesHostAndSaysWhetherItWasTaken) {
  testing_support::TestApp t;
  for (const BridgeCall& c : kBridgeCalls) {
    SCOPED_TRACE(static_cast<int>(c.request));
    EXPECT_TRUE(c.call(t.host())) << "taken";
    t.host().refuse(c.request);
    EXPECT_FALSE(c.call(t.host())) << "refused, as by a host without it";
  }
  Requests made;
  // Refused requests are recorded as well as taken ones, so the expected list holds each request
  // twice in a row, in the table's order.
  for (const BridgeCall& c : kBridgeCalls) made.insert(made.end(), {c.request, c.request});
  EXPECT_EQ(t.hostCalls().requests(), made);
}

// The answer goes true, false, true on one host, so a bridge that remembered an earlier answer
// would fail.
TEST(HostBridgeTest, ARewardedVideoIsReadyOnlyWhenTheHostSaysSoAtTheCall) {
  testing_support::TestApp t;
  for (const bool ready : {true, false, true}) {
    t.host().setRewardVideoReady(ready);
    EXPECT_EQ(HostBridge::hasRewardVideo(t.host()), ready);
  }
}

// The requests before attaching and after detaching must leave no trace. The record is detached
// before the last request, and it keeps what it noted earlier.
TEST(HostRecordTest, OnlyTheRequestsMadeWhileItIsAttachedAreNoted) {
  testing_support::TestHost host;
  engine::HostRecord record;
  host.rateGame();
  host.attachRecord(&record);
  host.moreGames();
  host.hasRewardVideo();
  host.attachRecord(nullptr);
  host.closeApp();
  EXPECT_EQ(record.requests(), (Requests{Request::MoreGames, Request::HasRewardVideo}));
  EXPECT_EQ(record.count(Request::MoreGames), 1);
  EXPECT_EQ(record.count(Request::CloseApp), 0);
}

// The text of the note on the running screen; empty when none shows.
std::string noteShown(engine::App& app) {
  // Looks only at the direct children of the running scene's first layer, so the scene must have
  // one. The first node named "note" decides, and its text is read from its first child; a first
  // child that is not a label reads as an empty string, just like no note at all.
  for (const auto& child : app.runningScene()->children()[0]->children()) {
    if (child->name() != "note") continue;
    const auto* label = dynamic_cast<const engine::BitmapLabel*>(child->children()[0].get());
    return label != nullptr ? label->text() : "";
  }
  return "";
}

// The desktop plays the host: it takes every request at once and logs it for --verbose; the
// store's pages are a note to the player instead, and closing the app is the program's.
struct DesktopHostCase {
  roomcode::DesktopHostKind kind;
  // The expected answer of every request except hasRewardVideo, which has its own field because a
  // host can take a video request while having no video ready.
  bool takes;
  bool videoReady;
};

TEST(DesktopHostTest, EachKindTakesOrRefusesEveryRequestAndLogsWhatItTakes) {
  const DesktopHostCase cases[] = {
      {roomcode::DesktopHostKind::Full, true, true},
      {roomcode::DesktopHostKind::NoVideo, true, false},
      {roomcode::DesktopHostKind::None, false, false},
  };
  // The host's lines are debug lines, so they appear only while debug logging is on. The switch is
  // shared by the whole process, hence it is turned off again after the loop.
  engine::log::setDebugEnabled(true);
  for (const DesktopHostCase& c : cases) {
    SCOPED_TRACE(static_cast<int>(c.kind));
    testing_support::TestApp t(testing_support::LaunchTheGame{}, ROOMCODE_BUILT_ASSETS);
    int closes = 0;
    // The callbacks hold references to closes and t, so the host is declared after both and
    // destroyed before them.
    const std::unique_ptr<engine::Host> host = roomcode::makeDesktopHost(
        c.kind, [&] { ++closes; },
        [&](std::string_view note) { roomcode::showNote(t.app(), std::string(note)); });
    // Capturing begins only once the game is launched and the host made, so the exact comparison
    // below is not disturbed by anything logged on the way up.
    testing_support::CapturedErrors log;
    EXPECT_EQ(host->showInterstitial(), c.takes);
    EXPECT_EQ(host->showRewardVideo(), c.takes);
    EXPECT_EQ(host->rateGame(), c.takes);
    EXPECT_EQ(noteShown(t.app()), c.takes ? roomcode::kRatingNote : "");
    EXPECT_EQ(host->moreGames(), c.takes);
    EXPECT_EQ(noteShown(t.app()), c.takes ? roomcode::kMoreGamesNote : "");
    EXPECT_EQ(host->hasRewardVideo(), c.videoReady);
    EXPECT_EQ(host->closeApp(), c.takes);
    EXPECT_EQ(closes, c.takes ? 1 : 0);
    // Four lines for six calls, in the order the calls were made: asking whether a video is ready
    // and closing the app log nothing.
    const std::vector<std::string> logged = {
        "[host] interstitial advert requested", "[host] rewarded video requested",
        "[host] rating page requested", "[host] more games requested"};
    EXPECT_EQ(log.debugLines(), c.takes ? logged : std::vector<std::string>{});
    EXPECT_EQ(log.lines(), std::vector<std::string>{});
  }
  engine::log::setDebugEnabled(false);
}

// Two games in one process, each on a data folder of its own, played in turns frame by frame:
// what one player does (a touch, a completed level, a visit to level select) changes nothing
// in the other game, in memory or on disk.
TEST(TwoGamesTest, EachOfTwoGamesInOneProcessKeepsItsOwnProgress) {
  using testing_support::LaunchTheGame;
  using testing_support::TestApp;
  namespace room = testing_support::room;
  // Both folders are declared before the games, so they are still there when the games are
  // destroyed.
  testing_support::TempFolder folderA;
  testing_support::TempFolder folderB;
  TestApp a(LaunchTheGame{}, ROOMCODE_BUILT_ASSETS, folderA.path().string());
  TestApp b(LaunchTheGame{}, ROOMCODE_BUILT_ASSETS, folderB.path().string());
  roomcode::Game& gameA = roomcode::gameOf(a.app());
  roomcode::Game& gameB = roomcode::gameOf(b.app());
  // Alternates single frames, so any state the two games shared would be touched by both within
  // each step.
  const auto both = [&](int frames) {
    for (int i = 0; i < frames; ++i) {
      a.frames(1);
      b.frames(1);
    }
  };
  // Null when the running screen's layer is not a level room; the scene must have a layer.
  const auto roomOf = [](TestApp& t) {
    return dynamic_cast<roomcode::LevelRoom*>(t.app().runningScene()->children()[0].get());
  };
  a.app().replaceScene(roomcode::createLevelScreen(gameA, 1), 0.0);
  b.app().replaceScene(roomcode::createLevelScreen(gameB, 1), 0.0);
  both(2);
  // The same point does two things in turn: with the door closed the tap opens it, and with the
  // door open it leaves the level. The sixty frames after each tap give the door, and then the
  // change of screen, a second to finish.
  a.tap(room::kStairs.x, room::kStairs.y);  // opens a's door
  both(60);
  ASSERT_TRUE(roomOf(a)->isDoorOpen());
  EXPECT_FALSE(roomOf(b)->isDoorOpen()) << "a's touch reached b's room";
  a.tap(room::kStairs.x, room::kStairs.y);  // a's stairs: level 1 done
  both(60);
  EXPECT_EQ(a.app().runningScene()->name(), "Level2");
  EXPECT_EQ(b.app().runningScene()->name(), "Level1");
  EXPECT_EQ(gameA.progress().bestLevel(), 2);
  EXPECT_EQ(gameB.progress().bestLevel(), 1);

  // b's player got further once, on b's folder only; both visit level select.
  b.store().setInt(std::string(roomcode::Progress::kBestLevelKey), 7);
  // The flush puts the 7 on b's disk, but b's Progress still holds 1 in memory. Going to level
  // select is what makes each game read its record again, so b shows 7 afterwards while a stays at
  // 2.
  ASSERT_TRUE(b.store().flush());
  roomcode::goTo(gameA, roomcode::ScreenId::levelSelect(), 0.0);
  roomcode::goTo(gameB, roomcode::ScreenId::levelSelect(), 0.0);
  both(2);
  EXPECT_EQ(gameA.progress().bestLevel(), 2);
  EXPECT_EQ(gameB.progress().bestLevel(), 7);
  // Reads through a newly opened store, so the values compared are those on disk and not those in
  // either game's memory.
  const auto onDisk = [](const testing_support::TempFolder& folder) {
    return engine::KeyValueStore(engine::posix::storeFiles(), folder.path().string())
        .findInt("BestLevel");
  };
  EXPECT_EQ(onDisk(folderA), 2);
  EXPECT_EQ(onDisk(folderB), 7);
}

}  // namespace
