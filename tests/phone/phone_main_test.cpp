// The game as the phone runs it: SDL_main's body (runOnPhone) on the SDL backend over SDL's
// dummy video driver, its input pushed into SDL's queue as a phone's SDL queues it, between
// frames. Nothing here calls into the game for input: a finger, the back key, an
// accelerometer update and the activity's pause reach the room the way they do on a phone.
// Only where a test is not about getting to a screen does it put the screen in place itself.
//
// Sections: the run; the system log; relaunching in one process; tilt; pause and resume;
// vibration; the walkthrough.

#include "phone/phone_main.h"

#include <SDL.h>
#include <gtest/gtest.h>
#include <stdlib.h>

#include <algorithm>
#include <cstddef>
#include <filesystem>
#include <functional>
#include <map>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "engine/app.h"
#include "engine/backend/sdl/sdl_backend.h"
#include "engine/key_value_store.h"
#include "engine/log.h"
#include "engine/physics_body.h"
#include "engine/platform/posix/posix_store_files.h"
#include "engine/scene.h"
#include "engine/sprite.h"
#include "game/app/game.h"
#include "game/app/progress.h"
#include "game/host/host_bridge.h"
#include "game/levels/level_room.h"
#include "game/levels/level_screens.h"
#include "game/levels/room_layout.h"
#include "game/screens/level_scene.h"
#include "game/start.h"
#include "program/dump.h"
#include "program/script.h"
#include "program/walkthrough.h"
#include "support/base_pack.h"
#include "support/captured_errors.h"
#include "support/captured_sdl_log.h"
#include "support/picture.h"
#include "support/sdl_events.h"
#include "support/test_app.h"
#include "support/test_host.h"

#if defined(__SANITIZE_ADDRESS__)
// The sanitizer's allocator counts what is in use; GCC ships no header that declares it.
extern "C" std::size_t __sanitizer_get_current_allocated_bytes();
#else
#include <malloc.h>
#endif

namespace {

using roomcode::LevelRoom;
namespace events = testing_support;

// The window the game opens: its design size, one pixel per unit.
constexpr int kWindowWidth = 480;
constexpr int kWindowHeight = 800;

// No run goes on for ever, whatever a test's script forgets.
constexpr int kMostTurns = 20000;

// Heap in use by the whole process, as the allocator in use counts it.
std::size_t heapInUse() {
#if defined(__SANITIZE_ADDRESS__)
  return __sanitizer_get_current_allocated_bytes();
#else
  // Large blocks (a picture's pixels) are mapped on their own, outside the heap's arena. Blocks
  // freed into a thread's cache count as in use: CTest runs these tests with the caches off.
  const struct mallinfo2 info = mallinfo2();
  return info.uordblks + info.hblkhd;
#endif
}

// A finger on a design point (origin bottom left, y up), as the phone's SDL reports it.
void pushTouch(Uint32 fingerType, engine::Vec2 point) {
  events::pushPhoneTouch(fingerType, point.x / kWindowWidth, 1.0f - point.y / kWindowHeight,
                         kWindowWidth, kWindowHeight);
}

std::string runningName(const engine::App& app) {
  const engine::Scene* scene = app.runningScene();
  return scene != nullptr ? scene->name() : "";
}

LevelRoom* runningRoom(const engine::App& app) {
  const engine::Scene* scene = app.runningScene();
  if (scene == nullptr || scene->children().empty() || app.isFading()) return nullptr;
  return dynamic_cast<LevelRoom*>(scene->children()[0].get());
}

// --- the run ----------------------------------------------------------------------------------

class PhoneMainTest : public ::testing::Test {
 protected:
  void SetUp() override {
    SDL_SetHintWithPriority(SDL_HINT_VIDEODRIVER, "dummy", SDL_HINT_OVERRIDE);
    // The app's own storage, where SDL's per-user folder is on this system.
    if (const char* previous = std::getenv("XDG_DATA_HOME")) savedDataHome_ = previous;
    setenv("XDG_DATA_HOME", dataHome_.path().c_str(), 1);
    host_.setRewardVideoReady(false);
  }

  void TearDown() override {
    if (savedDataHome_) {
      setenv("XDG_DATA_HOME", savedDataHome_->c_str(), 1);
    } else {
      unsetenv("XDG_DATA_HOME");
    }
  }

  // Runs SDL_main's body as the phone does, but unpaced. `afterTurn` sees the app after each
  // turn of the loop, numbered from 1, and pushes what the next turn takes in; the run ends
  // when it pushes the activity's end.
  int run(const std::function<void(engine::App&, int turn)>& afterTurn) {
    int turn = 0;
    return roomcode::runOnPhone({.host = host_,
                                 .assetRoot = ROOMCODE_BUILT_ASSETS,
                                 .pacing = engine::Pacing::Unpaced,
                                 .audio = engine::AudioDriver::Dummy,
                                 .afterFrame = [&](engine::App& app) {
                                   afterTurn(app, ++turn);
                                   if (turn == kMostTurns) {
                                     ADD_FAILURE() << "the run did not end by itself";
                                     events::pushActivityDestroyed();
                                   }
                                 }});
  }

  // The store the next run will read, in the app's own storage.
  std::unique_ptr<engine::KeyValueStore> appStore() const {
    return std::make_unique<engine::KeyValueStore>(engine::posix::storeFiles(), progressFolder());
  }
  std::string progressFolder() const { return (dataHome_.path() / "RoomCode").string() + "/"; }

  testing_support::TestHost host_;

 private:
  testing_support::TempFolder dataHome_;
  std::optional<std::string> savedDataHome_;
};

// --- the system log -------------------------------------------------------------------------

// A phone's lines go to SDL's log, which hands them to the system log (here the test takes them
// from SDL's log): errors as errors, debug lines as information. After the run the log goes
// where it went before.
TEST_F(PhoneMainTest, TheRunsLogLinesReachSdlsLogAndOnlyDuringTheRun) {
  using testing_support::CapturedSdlLog;
  const testing_support::CapturedErrors outsideTheRun;
  const CapturedSdlLog systemLog;
  engine::log::setDebugEnabled(true);
  run([&](engine::App& app, int turn) {
    if (turn != 1) return;
    app.runningScene()->addChild(engine::Sprite::create(app.textures(), "Image/none.png"));
    events::pushActivityDestroyed();
  });
  engine::log::setDebugEnabled(false);
  engine::log::error("roomcode: after the run");

  std::vector<CapturedSdlLog::Line> errors;
  bool launchLogged = false;
  for (const CapturedSdlLog::Line& line : systemLog.applicationLines()) {
    if (line.priority == SDL_LOG_PRIORITY_ERROR) errors.push_back(line);
    launchLogged |= line.priority == SDL_LOG_PRIORITY_INFO && line.message == "[game] starts";
  }
  EXPECT_TRUE(launchLogged) << "a debug line of the game's start";
  ASSERT_EQ(errors.size(), 1u);
  EXPECT_EQ(errors[0].message.rfind("roomcode: cannot load picture Image/none.png", 0), 0u)
      << errors[0].message;
  EXPECT_EQ(outsideTheRun.lines(), std::vector<std::string>{"roomcode: after the run"});
  EXPECT_EQ(outsideTheRun.debugLines(), std::vector<std::string>{});
}

// --- relaunching in one process ---------------------------------------------------------------

// Android may destroy the activity and make it again in the same process: SDL_main runs
// again. Each run must start as the first did (the splash screen, one application, the record
// of its own store), whatever the run before had on screen or in memory.
TEST_F(PhoneMainTest, EachRunInOneProcessStartsAfreshAndRelaunchesLeaveNoMemoryBehind) {
  constexpr int kWarmUpRuns = 3;
  constexpr int kRuns = 23;
  std::size_t heapAfterWarmUp = 0;
  for (int launch = 0; launch < kRuns; ++launch) {
    SCOPED_TRACE("launch " + std::to_string(launch));
    // What the player reached before this launch, as the store holds it.
    const int stored = 2 + launch % 20;
    {
      const std::unique_ptr<engine::KeyValueStore> store = appStore();
      store->setInt(roomcode::Progress::kBestLevelKey, stored);
      ASSERT_TRUE(store->flush());
    }
    // The dummy driver's accelerated renderer is the desktop's GL driver, loaded again for each
    // window and leaking a little each time; a phone's driver is not that one. Drawn in
    // software, what is left is the game's and SDL's own.
    SDL_SetHint(SDL_HINT_RENDER_DRIVER, "software");
    SDL_SetHint(SDL_HINT_FRAMEBUFFER_ACCELERATION, "0");
    int firstTurnChecks = 0;
    std::string leftOn;
    const int exitCode = run([&](engine::App& app, int turn) {
      if (turn == 1) {
        ++firstTurnChecks;
        EXPECT_EQ(runningName(app), "SplashScene");
        EXPECT_EQ(app.frameCount(), 1u);
        EXPECT_EQ(roomcode::gameOf(app).progress().bestLevel(), 1)
            << "nothing of the last run's record";
        EXPECT_STREQ(SDL_GetHint(SDL_HINT_ANDROID_TRAP_BACK_BUTTON), "1")
            << "the back key must reach the game, not finish the activity";
        app.replaceScene(roomcode::LevelScene::createScene(roomcode::gameOf(app)), 0.0);
      } else if (turn == 3) {
        EXPECT_EQ(roomcode::gameOf(app).progress().bestLevel(), stored)
            << "loaded from this run's store";
        // Every other run ends in a tilt level, its accelerometer listening.
        if (launch % 2 == 1)
          app.replaceScene(roomcode::createLevelScreen(roomcode::gameOf(app), 16), 0.0);
      } else if (turn == 5) {
        leftOn = runningName(app);
        EXPECT_EQ(app.isAccelerometerEnabled(), launch % 2 == 1);
        events::pushActivityDestroyed();
      }
    });
    EXPECT_EQ(exitCode, 0);
    EXPECT_EQ(firstTurnChecks, 1);
    EXPECT_EQ(leftOn, launch % 2 == 1 ? "Level16" : "LevelScene");
    EXPECT_EQ(SDL_WasInit(0), 0u) << "SDL stopped with the run";
    if (launch + 1 == kWarmUpRuns) heapAfterWarmUp = heapInUse();
  }
  // Twenty relaunches, each with a window, a renderer, a level-select screen and the splash
  // screen's pictures (megabytes), half of them a tilt level too: all they may leave behind is
  // SDL's bookkeeping of a few hundred bytes now and then. A picture or a window kept would be
  // far more.
  const std::size_t heapAtEnd = heapInUse();
  EXPECT_LT(heapAtEnd, heapAfterWarmUp + 64 * 1024)
      << "grew by " << (heapAtEnd - heapAfterWarmUp) << " bytes over " << (kRuns - kWarmUpRuns)
      << " relaunches";
  SDL_ResetHint(SDL_HINT_RENDER_DRIVER);
  SDL_ResetHint(SDL_HINT_FRAMEBUFFER_ACCELERATION);
}

// --- tilt ------------------------------------------------------------------------------------

float meanBallX(const LevelRoom& room) {
  float sum = 0.0f;
  for (const LevelRoom::Ball& ball : room.balls()) sum += ball.sprite->position().x;
  return sum / static_cast<float>(room.balls().size());
}

// +4.9 m/s² along x is the push of a phone whose left edge is lowered half way: the balls
// roll left. Bumping into each other moves none of them on the whole, so their mean place
// moves exactly as the pushes say until one meets a wall.
TEST_F(PhoneMainTest, AnAccelerometerUpdateAlongXRollsLevel16sBallsTowardsTheLoweredSide) {
  constexpr int kPushedFrames = 30;
  std::optional<float> meanXBefore;
  std::optional<float> meanXAfter;
  engine::Vec2 tilt;
  double meanGainX = 0.0;
  run([&](engine::App& app, int turn) {
    if (turn == 1) {
      app.replaceScene(roomcode::createLevelScreen(roomcode::gameOf(app), 16), 0.0);
      return;
    }
    const LevelRoom* room = runningRoom(app);
    if (turn == 3) {
      ASSERT_NE(room, nullptr);
      ASSERT_EQ(room->balls().size(), 16u);
      for (const LevelRoom::Ball& ball : room->balls()) meanGainX += ball.record->gainX / 16.0;
      meanXBefore = meanBallX(*room);
      events::pushAccelerometer(4.9f, 0.0f, 8.49f);
    } else if (turn == 3 + kPushedFrames) {
      ASSERT_NE(room, nullptr);
      meanXAfter = meanBallX(*room);
      tilt = room->tilt();
      events::pushActivityDestroyed();
    }
  });
  ASSERT_TRUE(meanXBefore && meanXAfter);
  const double reading = -4.9 / SDL_STANDARD_GRAVITY;
  EXPECT_NEAR(tilt.x, reading, 1e-6);
  EXPECT_EQ(tilt.y, 0.0f);
  // After k pushes a ball runs at k × gain × reading units a second, for a frame.
  double expectedShift = 0.0;
  for (int k = 1; k <= kPushedFrames; ++k) expectedShift += k * meanGainX * reading / 60.0;
  EXPECT_LT(*meanXAfter, *meanXBefore - 30.0f) << "the balls roll towards the left";
  EXPECT_NEAR(*meanXAfter - *meanXBefore, expectedShift, 0.5);
}

// --- pause and resume -------------------------------------------------------------------------

// The door of level 1 opens at a touch and slides for a second. The activity paused half way
// stops the frame loop: the door stays where it was, however long the pause; resumed, it
// slides on to its end. The phone's back key then leaves for the level-select screen.
TEST_F(PhoneMainTest, APauseFreezesTheDoorsSlideAResumeFinishesItAndTheBackKeyLeaves) {
  constexpr engine::Vec2 kDoor{248, 400};
  constexpr int kPause = 20;
  constexpr int kResume = 80;
  constexpr int kBack = 150;
  constexpr float kClosedX = 244.8f;
  float xAtPause = 0.0f;
  std::uint64_t framesAtPause = 0;
  float xAfterResume = 0.0f;
  bool openAtTheEnd = false;
  float xAtTheEnd = 0.0f;
  std::string afterBack;
  run([&](engine::App& app, int turn) {
    if (turn == 1) {
      app.replaceScene(roomcode::createLevelScreen(roomcode::gameOf(app), 1), 0.0);
      return;
    }
    const LevelRoom* room = runningRoom(app);
    const float doorX = room != nullptr ? room->doorSprite().position().x : -1.0f;
    if (turn == 3) pushTouch(SDL_FINGERDOWN, kDoor);
    if (turn == 4) pushTouch(SDL_FINGERUP, kDoor);
    if (turn == kPause) {
      ASSERT_LT(doorX, kClosedX) << "sliding";
      xAtPause = doorX;
      framesAtPause = app.frameCount();
      events::pushActivityPause();
    } else if (turn > kPause && turn <= kResume) {
      EXPECT_EQ(doorX, xAtPause) << "turn " << turn;
      EXPECT_EQ(app.frameCount(), framesAtPause) << "turn " << turn;
      if (turn == kResume) events::pushActivityResume();
    } else if (turn == kResume + 1) {
      xAfterResume = doorX;
    } else if (turn == kBack) {
      openAtTheEnd = room != nullptr && room->isDoorOpen();
      xAtTheEnd = doorX;
      events::pushPhoneBackKey();
    } else if (turn == kBack + 62) {
      afterBack = runningName(app);
      events::pushActivityDestroyed();
    }
  });
  EXPECT_LT(xAfterResume, xAtPause) << "the slide goes on";
  EXPECT_TRUE(openAtTheEnd);
  EXPECT_FLOAT_EQ(xAtTheEnd, kClosedX - LevelRoom::kDoorSlideDistance);
  EXPECT_EQ(afterBack, "LevelScene");
}

// --- vibration ------------------------------------------------------------------------------

// A phone with a vibrator: the keypad's fingers vibrate it through the host, a key with a tick,
// a full entry that does not open and the code that opens each their own way, and each dump
// lists what started since the one before.
TEST_F(PhoneMainTest, TheKeypadsFingersVibrateThePhoneAndTheDumpsListIt) {
  host_.setCanVibrate(true);
  engine::HostRecord requests;
  host_.attachRecord(&requests);
  namespace layout = roomcode::room_layout;
  auto key = [](char digit) {
    const layout::Point centre = layout::kKeys[static_cast<std::size_t>(digit - '0')].centre();
    return engine::Vec2{centre.x, centre.y};
  };
  // Each finger's events by the turn that takes them in: down, and up on the next turn.
  std::map<int, std::function<void()>> fingers;
  int turn = 5;  // the level is up
  auto tap = [&](engine::Vec2 at) {
    fingers[turn] = [at] { pushTouch(SDL_FINGERDOWN, at); };
    fingers[turn + 1] = [at] { pushTouch(SDL_FINGERUP, at); };
    turn += 3;
  };
  const layout::Point icon = layout::onSurface(layout::kKeypadIcon);
  tap({icon.x, icon.y});
  turn += 45;  // the panel slides in for 0.6 s
  for (char digit : std::string("1111111")) tap(key(digit));
  const int afterWrongEntry = turn;
  turn += 60;                                // the red light's blinks
  for (int slide = 0; slide < 2; ++slide) {  // out and in again, which empties the entry
    tap({icon.x, icon.y});
    turn += 45;
  }
  for (char digit : testing_support::baseRooms().record(2)->answerCode) tap(key(digit));
  const int afterCode = turn;

  std::optional<roomcode::HapticsRecord> record;
  std::vector<nlohmann::json> dumped;
  run([&](engine::App& app, int at) {
    if (at == 1) {
      app.replaceScene(roomcode::createLevelScreen(roomcode::gameOf(app), 2), 0.0);
      record.emplace(app);
    }
    if (at == afterWrongEntry || at == afterCode) {
      dumped.push_back(roomcode::dumpRunningScreen(app, nullptr, &*record)["haptics"]);
    }
    if (at == afterCode) {
      record.reset();
      events::pushActivityDestroyed();
    } else if (auto next = fingers.find(at + 1); next != fingers.end()) {
      next->second();
    }
  });
  EXPECT_EQ(dumped,
            (std::vector<nlohmann::json>{{"key", "key", "key", "key", "key", "key", "key", "wrong"},
                                         {"key", "key", "key", "key", "open"}}));
  std::vector<std::string> expected(7, "vibrateKey");
  expected.push_back("vibrateWrong");
  expected.insert(expected.end(), 4, "vibrateKey");
  expected.push_back("vibrateOpen");
  EXPECT_EQ(testing_support::vibrationsIn(requests), expected);
  host_.attachRecord(nullptr);
}

// --- the density sets -------------------------------------------------------------------------

// The phone's window as SDL has it: the only one there is.
SDL_Window* phoneWindow() {
  for (Uint32 id = 1; id < 10000; ++id) {
    if (SDL_Window* window = SDL_GetWindowFromID(id)) return window;
  }
  return nullptr;
}

// The package holds every set beside the 1x one, under the paths the phone reads by default;
// off the phone SDL reads those paths from the working folder, the build's, which holds the
// sets the same way. A phone's surface of each size draws from the set the window would.
TEST_F(PhoneMainTest, TheScreensSizePicksTheSetOutOfThePackageByTheWindowsRule) {
  struct Case {
    int width;
    int height;
    int density;
  };
  const std::filesystem::path previousFolder = std::filesystem::current_path();
  std::filesystem::current_path(std::filesystem::path(ROOMCODE_BUILT_ASSETS).parent_path());
  for (const Case c :
       {Case{480, 800, 1}, Case{720, 1200, 2}, Case{1080, 1800, 3}, Case{1170, 2532, 3}}) {
    SCOPED_TRACE(std::to_string(c.width) + "x" + std::to_string(c.height));
    // Drawn in software: the dummy driver's GPU renderer is the desktop's GL driver, which
    // leaks a little each time a run loads it again (and each run's end clears the hints).
    SDL_SetHint(SDL_HINT_RENDER_DRIVER, "software");
    SDL_SetHint(SDL_HINT_FRAMEBUFFER_ACCELERATION, "0");
    const testing_support::CapturedErrors errors;
    int turn = 0;
    int density = 0;
    const int status =
        roomcode::runOnPhone({.host = host_,
                              .pacing = engine::Pacing::Unpaced,
                              .audio = engine::AudioDriver::Dummy,
                              .afterFrame = [&](engine::App& app) {
                                ++turn;
                                if (turn == 1) SDL_SetWindowSize(phoneWindow(), c.width, c.height);
                                if (turn == 10) {
                                  density = app.textures().density();
                                  events::pushActivityDestroyed();
                                }
                              }});
    EXPECT_EQ(status, 0);
    EXPECT_EQ(density, c.density);
    EXPECT_EQ(errors.lines(), std::vector<std::string>{}) << "every picture is in its set";
  }
  std::filesystem::current_path(previousFolder);
  SDL_ResetHint(SDL_HINT_RENDER_DRIVER);
  SDL_ResetHint(SDL_HINT_FRAMEBUFFER_ACCELERATION);
}

// --- a frame that changes shape ----------------------------------------------------------------

// Whether any row of a band above or below the design, or any column of a band beside it, is
// all one dark colour: a bar where scenery should be.
int barLinesOutsideTheDesign(const testing_support::Picture& shot, const engine::View& view) {
  int bars = 0;
  for (const engine::PixelRect& area : view.outsideAreas()) {
    const bool across = area.width == view.frameSize().width;
    const int lines = static_cast<int>(across ? area.height : area.width);
    const int length = static_cast<int>(across ? area.width : area.height);
    const int x0 = static_cast<int>(area.x);
    const int y0 = static_cast<int>(area.y);
    for (int line = 0; line < lines; ++line) {
      const auto pixel = [&](int i) {
        return across ? shot.at(x0 + i, y0 + line) : shot.at(x0 + line, y0 + i);
      };
      const testing_support::Rgba first = pixel(0);
      bool uniform = std::max({first.r, first.g, first.b}) <= 40;
      for (int i = 1; uniform && i < length; ++i) uniform = pixel(i) == first;
      bars += uniform ? 1 : 0;
    }
  }
  return bars;
}

// The splash screen opens in a window of the design's shape, with nothing outside the design;
// then the window is resized, or the phone's insets arrive, while it shows. The frames after
// show the splash's scenery where bars would be.
TEST_F(PhoneMainTest, AFrameThatChangesShapeWhileAScreenShowsHasItsSceneryFromTheNextFrame) {
  struct Case {
    const char* change;
    std::function<void()> reshape;
    engine::PixelRect viewport;
  };
  const Case cases[] = {
      {"the window resized to 20:9",
       [] { SDL_SetWindowSize(phoneWindow(), 1080, 2400); },
       {0, 300, 1080, 1800}},
      {"a notch and a gesture bar reported late",
       [] {
         SDL_SetWindowSize(phoneWindow(), 1080, 1800);
         ASSERT_TRUE(engine::pushSafeInsets({150, 0, 150, 0}));
       },
       {90, 150, 900, 1500}},
  };
  const std::filesystem::path previousFolder = std::filesystem::current_path();
  std::filesystem::current_path(std::filesystem::path(ROOMCODE_BUILT_ASSETS).parent_path());
  testing_support::TempFolder folder;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.change);
    SDL_SetHint(SDL_HINT_RENDER_DRIVER, "software");
    SDL_SetHint(SDL_HINT_FRAMEBUFFER_ACCELERATION, "0");
    const std::string shotFile = folder.file("reshaped.png");
    std::optional<engine::PixelRect> viewport;
    int bars = -1;
    int turn = 0;
    const int status = roomcode::runOnPhone(
        {.host = host_,
         .pacing = engine::Pacing::Unpaced,
         .audio = engine::AudioDriver::Dummy,
         .afterFrame = [&](engine::App& app) {
           ++turn;
           if (turn == 2) {
             EXPECT_EQ(runningName(app), "SplashScene");
             EXPECT_TRUE(app.runningScene()->outside().children().empty())
                 << "the design fills the window it opened in";
             c.reshape();
           } else if (turn == 4) {
             EXPECT_EQ(runningName(app), "SplashScene") << "still the same screen";
             viewport = app.view()->viewport();
             std::string error;
             EXPECT_TRUE(app.saveScreenshot(shotFile, &error)) << error;
             bars = barLinesOutsideTheDesign(testing_support::loadPicture(shotFile), *app.view());
             events::pushActivityDestroyed();
           }
         }});
    EXPECT_EQ(status, 0);
    ASSERT_TRUE(viewport.has_value());
    EXPECT_EQ(*viewport, c.viewport);
    EXPECT_EQ(bars, 0);
  }
  // The next run's window opens without them; with SDL ended there is no queue to tell.
  engine::pushSafeInsets({});
  std::filesystem::current_path(previousFolder);
  SDL_ResetHint(SDL_HINT_RENDER_DRIVER);
  SDL_ResetHint(SDL_HINT_FRAMEBUFFER_ACCELERATION);
}

// --- the walkthrough --------------------------------------------------------------------------

// The walkthrough's commands as the SDL events a phone would queue for them, by the turn of
// the loop that takes them in: a tap is a finger down before one frame and up before the next.
std::map<int, std::vector<std::function<void()>>> walkthroughEvents() {
  const roomcode::ParsedScript script =
      roomcode::parseScript(roomcode::makeWalkthroughScript(testing_support::baseRooms()));
  EXPECT_FALSE(script.error.has_value());
  std::map<int, std::vector<std::function<void()>>> byTurn;
  int turn = 1;
  const auto before = [&byTurn](int t, std::function<void()> push) {
    byTurn[t].push_back(std::move(push));
  };
  for (const roomcode::ScriptCommand& command : script.commands) {
    const engine::Vec2 point{static_cast<float>(command.x), static_cast<float>(command.y)};
    switch (command.op) {
      case roomcode::ScriptOp::Wait:
        turn += static_cast<int>(command.frames);
        break;
      case roomcode::ScriptOp::Tap:
        before(turn, [point] { pushTouch(SDL_FINGERDOWN, point); });
        ++turn;
        before(turn, [point] { pushTouch(SDL_FINGERUP, point); });
        break;
      case roomcode::ScriptOp::Down:
        before(turn, [point] { pushTouch(SDL_FINGERDOWN, point); });
        break;
      case roomcode::ScriptOp::Move:
        before(turn, [point] { pushTouch(SDL_FINGERMOTION, point); });
        break;
      case roomcode::ScriptOp::Up:
        before(turn, [point] { pushTouch(SDL_FINGERUP, point); });
        break;
      case roomcode::ScriptOp::KeyBack:
        before(turn, events::pushPhoneBackKey);
        break;
      default:
        ADD_FAILURE() << "line " << command.line << " has no SDL event here";
        break;
    }
  }
  return byTurn;
}

TEST_F(PhoneMainTest, TheWalkthroughsFirstThreeLevelsPlayThroughSdlEventsAlone) {
  const std::map<int, std::vector<std::function<void()>>> timeline = walkthroughEvents();
  ASSERT_FALSE(timeline.empty());
  ASSERT_GT(timeline.begin()->first, 1) << "the first turn's input would come before SDL is up";
  std::vector<std::string> screens;
  run([&](engine::App& app, int turn) {
    const std::string running = app.isFading() ? "" : runningName(app);
    if (!running.empty() && (screens.empty() || screens.back() != running)) {
      screens.push_back(running);
    }
    if (running == "Level4") {
      events::pushActivityDestroyed();
      return;
    }
    if (auto next = timeline.find(turn + 1); next != timeline.end()) {
      for (const auto& push : next->second) push();
    }
  });
  EXPECT_EQ(screens, (std::vector<std::string>{"SplashScene", "MainMenuScene", "LevelScene",
                                               "Level1", "Level2", "Level3", "Level4"}));
  EXPECT_EQ(appStore()->getInt(roomcode::Progress::kBestLevelKey, 0), 4);
}

}  // namespace
