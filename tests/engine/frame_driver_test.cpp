#include "engine/frame_driver.h"

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "engine/actions.h"
#include "engine/event_dispatcher.h"
#include "engine/physics_body.h"
#include "engine/render_context.h"
#include "engine/scene.h"
#include "support/test_app.h"

namespace {

constexpr double kFrame = 1.0 / 60.0;

// Fills one design unit that moves one unit along with every frame: a picture that changes.
class Mover : public engine::Node {
 public:
  explicit Mover(const int& frames) : frames_(frames) {}
  void draw(engine::RenderContext& context, const engine::Transform2D&) const override {
    context.fillWorldRect({static_cast<float>(frames_ % 400), 400, 1, 1}, {255, 255, 255, 255});
  }

 private:
  const int& frames_;
};

// A running scene whose layer counts its frames and keeps where each touch began; it shows a
// mover unless asked to stand still.
struct Watched {
  int frames = 0;
  std::vector<engine::Vec2> touches;

  explicit Watched(engine::App& app, bool moving = true) {
    auto scene = engine::Scene::create(app);
    auto* layer = scene->addChild(std::make_unique<engine::Layer>());
    if (moving) layer->addChild(std::make_unique<Mover>(frames));
    layer->scheduleUpdate([this](float) { ++frames; });
    engine::TouchListener listener;
    listener.onBegan = [this](const engine::Touch& touch) {
      touches.push_back(touch.location);
      return true;
    };
    app.events().addTouchListener(layer, std::move(listener));
    app.runWithScene(std::move(scene));
  }
};

TEST(FrameDriverTest, ATurnTakesTheBackendsInputThenStepsOneFrameUntilTheAppEnds) {
  testing_support::TestApp t;
  Watched screen(t.app());
  engine::FrameDriver driver(t.app());
  // A finger at the frame's top-left pixel is at the design surface's top-left corner.
  t.platform().queue(engine::InputEvent::touch(engine::InputType::TouchBegan, {0, 0}));
  EXPECT_TRUE(driver.turn());
  EXPECT_TRUE(driver.turn());
  EXPECT_EQ(screen.touches, (std::vector<engine::Vec2>{{0, 800}}));
  t.platform().queue(engine::InputEvent::lifecycle(engine::InputType::Quit));
  EXPECT_FALSE(driver.turn()) << "the frame after the window closed is not stepped";
  EXPECT_EQ(screen.frames, 2);
  EXPECT_EQ(t.app().frameCount(), 2u);
}

TEST(FrameDriverTest, DrawsEveryFrameWhereTheBackendDoesOtherwiseOnlyWhenAsked) {
  struct Case {
    bool backendDrawsEveryFrame;
    int drawEveryNthFrame;
    int framesPresentedIn60;
  };
  for (const Case& c : {Case{true, 0, 60}, Case{false, 0, 0}, Case{false, 30, 2}}) {
    testing_support::TestApp t;
    Watched screen(t.app());
    t.platform().setDrawsEveryFrame(c.backendDrawsEveryFrame);
    engine::FrameDriver(t.app(), {.drawEveryNthFrame = c.drawEveryNthFrame}).runFrames(60);
    EXPECT_EQ(t.renderer().framesPresented(), c.framesPresentedIn60)
        << "draws every frame: " << c.backendDrawsEveryFrame
        << ", every Nth: " << c.drawEveryNthFrame;
    EXPECT_EQ(screen.frames, 60);
  }
}

TEST(FrameDriverTest, AnUnchangedPictureIsPresentedAgainOnlyWhenTheWindowLostIt) {
  testing_support::TestApp t;
  Watched still(t.app(), false);
  t.platform().setDrawsEveryFrame(true);
  engine::FrameDriver driver(t.app());
  driver.runFrames(60);
  EXPECT_EQ(t.renderer().framesPresented(), 1);
  t.renderer().expose();
  driver.runFrames(10);
  EXPECT_EQ(t.renderer().framesPresented(), 2) << "uncovered";
  t.platform().resize(960, 1600);
  driver.runFrames(10);
  EXPECT_EQ(t.renderer().framesPresented(), 3) << "resized";
}

TEST(FrameDriverTest, WhereTheBackendKeepsThePictureOnlyWhatChangedIsDrawnAgain) {
  testing_support::TestApp t;
  Watched screen(t.app());
  t.platform().setDrawsEveryFrame(true);
  t.renderer().setKeepsPicture(true);
  engine::FrameDriver driver(t.app());
  driver.runFrames(1);
  EXPECT_FALSE(t.renderer().lastFrameWasPartial()) << "the first picture is whole";
  driver.runFrames(1);
  ASSERT_TRUE(t.renderer().lastFrameWasPartial());
  // The mover went from x = 1 to x = 2 at y = 399 in frame pixels: one area holds both, a
  // pixel wider on each side.
  EXPECT_EQ(t.renderer().clipsLastFrame(), (std::vector<engine::PixelRect>{{0, 398, 4, 3}}));
  // The area cleared, then the mover drawn into it.
  ASSERT_EQ(t.renderer().quadsLastFrame().size(), 2u);
  EXPECT_EQ(t.renderer().quadsLastFrame()[1].dest, (engine::PixelRect{2, 399, 1, 1}));
  EXPECT_EQ(t.renderer().framesPresented(), 2);
}

TEST(FrameDriverTest, RealTimeTurnsComeOneFrameIntervalApartOnTheBackendsClock) {
  struct Case {
    engine::Pacing pacing;
    double clockAfter61Turns;
  };
  // The first turn sets the schedule; each later one waits for its due time. Unpaced turns
  // never wait.
  for (const Case& c :
       {Case{engine::Pacing::RealTime, 60 * kFrame}, Case{engine::Pacing::Unpaced, 0}}) {
    testing_support::TestApp t;
    Watched screen(t.app());
    engine::FrameDriver(t.app(), {.pacing = c.pacing}).runFrames(61);
    EXPECT_NEAR(t.platform().clockSeconds(), c.clockAfter61Turns, 1e-9);
    EXPECT_EQ(screen.frames, 61);
  }
}

TEST(FrameDriverTest, RealTimeMakesUpForSlowFramesAndAtMostAFewAfterAStall) {
  testing_support::TestApp t;
  Watched screen(t.app());
  engine::FrameDriver driver(t.app(), {.pacing = engine::Pacing::RealTime});
  struct Step {
    double clockAdvance;
    int framesStepped;
  };
  const Step steps[] = {
      {0.0, 1},                                       // the first turn makes its frame at once
      {0.0, 0},                                       // no time has passed: nothing is due
      {2.5 * kFrame, 2},                              // a slow frame: the two that fell due
      {0.5 * kFrame, 1},                              // with the half left over, one more
      {1.0, engine::FrameDriver::kMaxCatchUpFrames},  // a stall: only a few are made up
      {kFrame, 1},
  };
  for (const Step& step : steps) {
    t.platform().advanceClock(step.clockAdvance);
    const int before = screen.frames;
    EXPECT_TRUE(driver.turn());
    EXPECT_EQ(screen.frames - before, step.framesStepped) << "after " << step.clockAdvance << " s";
  }
}

TEST(FrameDriverTest, ASlowScreenStillPlaysTenSecondsOfGameInTenSecondsOfWallTime) {
  testing_support::TestApp t;
  Watched screen(t.app());
  t.platform().setDrawsEveryFrame(true);
  t.renderer().setPresentCost(2.5 * kFrame,
                              t.platform());  // a screen that shows 24 pictures a second
  engine::FrameDriver(t.app(), {.pacing = engine::Pacing::RealTime}).runFrames(600);
  EXPECT_EQ(screen.frames, 600) << "a script's wait plays exactly its frames";
  EXPECT_NEAR(t.platform().clockSeconds(), 10.0, 3 * kFrame);
  EXPECT_LT(t.renderer().framesPresented(), 300) << "one picture per turn, not per frame";
}

TEST(FrameDriverTest, ABrowserRefreshingAt120HzGetsAFrameOnEveryOtherRefresh) {
  testing_support::TestApp t;
  Watched screen(t.app());
  engine::FrameDriver driver(t.app(), {.pacing = engine::Pacing::RealTime});
  for (int refresh = 0; refresh < 120; ++refresh) {
    EXPECT_TRUE(driver.turn());
    t.platform().advanceClock(kFrame / 2);
  }
  EXPECT_EQ(screen.frames, 60);
}

// --- idle -------------------------------------------------------------------------------------

// Draws a rectangle once lit: a picture that changes only when the game makes it.
class Lamp : public engine::Node {
 public:
  bool lit = false;
  void draw(engine::RenderContext& context, const engine::Transform2D&) const override {
    if (lit) context.fillWorldRect({10, 10, 20, 20}, {255, 255, 255, 255});
  }
};

// A screen at rest: nothing moves and nothing runs each frame. A timer fires after 2.5 s and
// a touch lights the lamp; each notes the frame it came in and the clock then.
struct RestingScreen {
  struct Moment {
    std::uint64_t frame = 0;
    double clock = -1.0;
  };
  Moment timer;
  Moment touch;
  Lamp* lamp = nullptr;

  explicit RestingScreen(testing_support::TestApp& t) {
    engine::App& app = t.app();
    auto scene = engine::Scene::create(t.app());
    auto* layer = scene->addChild(std::make_unique<engine::Layer>());
    lamp = layer->addChild(std::make_unique<Lamp>());
    auto now = [&app, &t] { return Moment{app.frameCount(), t.platform().clockSeconds()}; };
    layer->scheduleOnce([this, now] { timer = now(); }, 2.5);
    engine::TouchListener listener;
    listener.onBegan = [this, now](const engine::Touch&) {
      touch = now();
      lamp->lit = true;
      return false;
    };
    app.events().addTouchListener(layer, std::move(listener));
    app.runWithScene(std::move(scene));
  }
};

// The clock of every picture presented while a real-time driver runs. A picture is presented
// at the end of a turn, after its last frame: seen from the next frame, it came at the clock
// of the frame before.
class PresentClocks {
 public:
  explicit PresentClocks(testing_support::TestApp& t) : t_(t) {}
  engine::FrameDriverOptions options() {
    return {.pacing = engine::Pacing::RealTime,
            .beforeFrame =
                [this] {
                  if (t_.renderer().framesPresented() == presented_) return;
                  presented_ = t_.renderer().framesPresented();
                  clocks_.push_back(lastFrameClock_);
                },
            .afterFrame = [this] { lastFrameClock_ = t_.platform().clockSeconds(); }};
  }
  // The first picture presented after the clock read `seconds`; -1 when none was.
  double firstAfter(double seconds) const {
    for (const double clock : clocks_) {
      if (clock > seconds) return clock;
    }
    return -1.0;
  }

 private:
  testing_support::TestApp& t_;
  int presented_ = 0;
  double lastFrameClock_ = 0.0;
  std::vector<double> clocks_;
};

TEST(FrameDriverIdleTest, AtRestTheDriverWaitsForInputOrATimerAndStepsTheSameFrames) {
  constexpr double kTouchAt = 1.7 + 0.3 * kFrame;
  struct Run {
    RestingScreen::Moment timer, touch;
    double touchPictureAt = -1.0;  // the clock when the lit lamp was presented
    int sleeps = 0;
    double clockAtEnd = 0.0;
  };
  // A backend that cannot wait for events wakes for every frame, as the driver always did:
  // the frames to match.
  auto play = [](bool waitsForEvents) {
    testing_support::TestApp t;
    RestingScreen screen(t);
    t.platform().setWaitsForEvents(waitsForEvents);
    t.platform().setDrawsEveryFrame(true);
    t.platform().queueAt(kTouchAt,
                         engine::InputEvent::touch(engine::InputType::TouchBegan, {5, 5}));
    PresentClocks pictures(t);
    engine::FrameDriver(t.app(), pictures.options()).runFrames(300);
    EXPECT_EQ(t.app().frameCount(), 300u);
    return Run{screen.timer, screen.touch, pictures.firstAfter(kTouchAt), t.platform().sleeps(),
               t.platform().clockSeconds()};
  };
  const Run everyFrame = play(false);
  const Run idle = play(true);

  EXPECT_EQ(everyFrame.sleeps, 299);
  EXPECT_LE(idle.sleeps, 10) << "five seconds at rest, a touch and a timer";
  EXPECT_NEAR(idle.clockAtEnd, everyFrame.clockAtEnd, 1e-9) << "game time keeps the wall clock";

  EXPECT_EQ(idle.timer.frame, everyFrame.timer.frame);
  EXPECT_EQ(idle.timer.frame, 149u) << "2.5 s after the first frame";
  EXPECT_NEAR(idle.timer.clock, everyFrame.timer.clock, 1e-9) << "woken at the timer's frame";

  EXPECT_EQ(idle.touch.frame, everyFrame.touch.frame) << "the touch comes before the same frame";
  EXPECT_NEAR(idle.touch.clock, kTouchAt, 1e-9) << "the touch wakes the driver at once";
  EXPECT_NEAR(idle.touchPictureAt, everyFrame.touchPictureAt, 1e-9)
      << "what the touch changed is shown with the next frame, on time";
}

TEST(FrameDriverIdleTest, AfterAWakeOrAScriptsInputTheNextFrameComesOnTimeAndIsDrawn) {
  struct Case {
    std::string what;
    double at;
    std::function<void(testing_support::TestApp&, RestingScreen&)> happen;
  };
  // An uncovered window, which the game hears nothing of but its picture being lost; and a
  // touch that a script dispatches itself, between its waits, with no event to wake anyone.
  const Case cases[] = {
      {"window uncovered", 3.5 + 0.4 * kFrame,
       [](testing_support::TestApp& t, RestingScreen&) {
         t.platform().exposeAt(3.5 + 0.4 * kFrame, t.renderer());
       }},
      {"script's touch", 3.5,
       [](testing_support::TestApp& t, RestingScreen&) {
         t.app().dispatch(engine::InputEvent::touch(engine::InputType::TouchBegan, {5, 795}));
       }},
  };
  for (const Case& c : cases) {
    testing_support::TestApp t;
    RestingScreen screen(t);
    t.platform().setDrawsEveryFrame(true);
    PresentClocks pictures(t);
    engine::FrameDriver driver(t.app(), pictures.options());
    driver.runFrames(211);  // up to 3.5 s
    c.happen(t, screen);
    driver.runFrames(89);
    EXPECT_NEAR(pictures.firstAfter(c.at), 3.5 + kFrame, 1e-9) << c.what;
  }
}

TEST(FrameDriverIdleTest, AnythingThatNeedsTheNextFrameKeepsTheDriverWakingForEveryFrame) {
  // Returns what must outlive the run, if anything.
  using Setup =
      std::function<std::unique_ptr<engine::Node>(testing_support::TestApp&, engine::Node & layer)>;
  struct Case {
    std::string what;
    Setup setup;
    bool busy;
  };
  const Case cases[] = {
      {"nothing", [](testing_support::TestApp&, engine::Node&) { return nullptr; }, false},
      {"a per-frame update",
       [](testing_support::TestApp&, engine::Node& layer) {
         layer.scheduleUpdate([](float) {});
         return nullptr;
       },
       true},
      {"an action",
       [](testing_support::TestApp&, engine::Node& layer) {
         layer.runAction(engine::MoveBy::create(10.0, {100, 0}));
         return nullptr;
       },
       true},
      {"a fade",
       [](testing_support::TestApp& t, engine::Node&) {
         t.app().replaceScene(engine::Scene::create(t.app()), 10.0);
         return nullptr;
       },
       true},
      {"a touch under way",
       [](testing_support::TestApp& t, engine::Node& layer) {
         engine::TouchListener listener;
         listener.onBegan = [](const engine::Touch&) { return true; };
         t.app().events().addTouchListener(&layer, std::move(listener));
         t.platform().queue(engine::InputEvent::touch(engine::InputType::TouchBegan, {5, 5}));
         return nullptr;
       },
       true},
      {"a timer of a node that is in no scene, and so counts no time",
       [](testing_support::TestApp&, engine::Node&) {
         auto loose = std::make_unique<engine::Node>();
         loose->scheduleOnce([] {}, 0.1);
         return loose;
       },
       false},
  };
  for (const Case& c : cases) {
    testing_support::TestApp t;
    auto scene = engine::Scene::create(t.app());
    engine::Node& layer = *scene->addChild(std::make_unique<engine::Layer>());
    t.app().runWithScene(std::move(scene));
    const std::unique_ptr<engine::Node> kept = c.setup(t, layer);
    engine::FrameDriver(t.app(), {.pacing = engine::Pacing::RealTime}).runFrames(120);
    if (c.busy) {
      EXPECT_EQ(t.platform().sleeps(), 119) << c.what;
    } else {
      EXPECT_LE(t.platform().sleeps(), 3) << c.what;
    }
    EXPECT_NEAR(t.platform().clockSeconds(), 119 * kFrame, 1e-9) << c.what;
  }
}

TEST(FrameDriverIdleTest, ARollingBodyKeepsTheDriverWakingForEveryFrame) {
  testing_support::TestApp t;
  auto scene = engine::Scene::createWithPhysics(t.app());
  auto ball = std::make_unique<engine::Node>();
  ball->setPhysicsBody(engine::PhysicsBody::createCircle(10.0f));
  scene->addChild(std::move(ball));
  t.app().runWithScene(std::move(scene));
  engine::FrameDriver(t.app(), {.pacing = engine::Pacing::RealTime}).runFrames(120);
  EXPECT_EQ(t.platform().sleeps(), 119);
}

TEST(FrameDriverIdleTest, ATimerIsDueInTheFrameItFiresIn) {
  for (const double delay : {0.0, kFrame, 0.1, 0.5, 1.0 / 7.0, 2.5, 7.3}) {
    testing_support::TestApp t;
    auto scene = engine::Scene::create(t.app());
    engine::Node& layer = *scene->addChild(std::make_unique<engine::Layer>());
    t.app().runWithScene(std::move(scene));
    std::uint64_t firedIn = 0;
    layer.scheduleOnce([&] { firedIn = t.app().frameCount() + 1; }, delay);
    const std::int64_t due = t.app().firstFrameDue();
    t.frames(1000);
    EXPECT_EQ(static_cast<std::int64_t>(firedIn), due) << "after " << delay << " s";
    EXPECT_EQ(t.app().firstFrameDue(), engine::kNoFrameDue) << "nothing left after " << delay;
  }
}

// A suspended laptop or a stopped debugger in the middle of an idle wait: the frames the
// driver meant to wait for are made up in full, and past them only a few, as after a stall
// in a busy stretch.
TEST(FrameDriverIdleTest, AStallInAnIdleWaitMakesUpTheWaitAndAtMostAFewFramesMore) {
  struct Case {
    bool waitsForEvents;
    int framesAfterTheStall;
  };
  constexpr int kIdleFramesWaited =
      static_cast<int>(engine::FrameDriver::kLongestIdleWaitSeconds * 60.0 + 0.5);
  for (const Case& c : {Case{true, kIdleFramesWaited + engine::FrameDriver::kMaxCatchUpFrames - 1},
                        Case{false, engine::FrameDriver::kMaxCatchUpFrames}}) {
    testing_support::TestApp t;
    auto scene = engine::Scene::create(t.app());
    scene->addChild(std::make_unique<engine::Layer>());
    t.app().runWithScene(std::move(scene));
    t.platform().setWaitsForEvents(c.waitsForEvents);
    std::vector<double> frameClocks;
    engine::FrameDriver driver(t.app(), {.pacing = engine::Pacing::RealTime, .afterFrame = [&] {
                                           frameClocks.push_back(t.platform().clockSeconds());
                                         }});
    driver.runFrames(1);
    t.platform().setWakeLateness(100.0);
    driver.runFrames(200);
    const double stalledUntil = frameClocks.at(1);
    EXPECT_GE(stalledUntil, 100.0);
    EXPECT_EQ(std::count(frameClocks.begin(), frameClocks.end(), stalledUntil),
              c.framesAfterTheStall)
        << "waits for events: " << c.waitsForEvents;
  }
}

}  // namespace

TEST(FrameDriverIdleTest, APageThatSkipsItsRefreshesAtRestStepsTheSameFrames) {
  constexpr double kTouchAt = 1.7 + 0.3 * kFrame;
  constexpr int kRefreshes = 300;  // five seconds at 60 Hz
  struct Run {
    RestingScreen::Moment timer, touch;
    std::uint64_t frames = 0;
    int turns = 0;
  };
  // The display refreshes every 1/60 s. A page that rests asks for no refresh until the rest
  // restAhead() gave is over, or until the touch arrives (its listener asks for the next one).
  auto play = [](bool rests) {
    testing_support::TestApp t;
    RestingScreen screen(t);
    t.platform().queueAt(kTouchAt,
                         engine::InputEvent::touch(engine::InputType::TouchBegan, {5, 5}));
    engine::FrameDriver driver(t.app(), {.pacing = engine::Pacing::RealTime});
    Run run;
    double wakeAt = 0.0;
    bool touchHeard = false;
    for (int refresh = 0; refresh < kRefreshes; ++refresh) {
      const double now = t.platform().clockSeconds();
      const bool touched = !touchHeard && now >= kTouchAt;
      if (now + 1e-9 >= wakeAt || touched) {
        if (touched && now + 1e-9 < wakeAt) driver.endRestForInput();
        touchHeard = touchHeard || touched;
        EXPECT_TRUE(driver.turn());
        ++run.turns;
        if (rests) wakeAt = now + driver.restAhead();
      }
      t.platform().advanceClock(kFrame);
    }
    // Where both pages stand at the end: the rest's frames that fell due are stepped now.
    EXPECT_TRUE(driver.turn());
    run.timer = screen.timer;
    run.touch = screen.touch;
    run.frames = t.app().frameCount();
    return run;
  };
  const Run everyRefresh = play(false);
  const Run resting = play(true);

  EXPECT_EQ(everyRefresh.turns, kRefreshes);
  EXPECT_LE(resting.turns, 12) << "five seconds at rest, a touch and a timer";
  EXPECT_EQ(resting.timer.frame, everyRefresh.timer.frame);
  EXPECT_NEAR(resting.timer.clock, everyRefresh.timer.clock, 1e-9) << "woken for the timer";
  EXPECT_EQ(resting.touch.frame, everyRefresh.touch.frame) << "the touch before the same frame";
  EXPECT_NEAR(resting.touch.clock, everyRefresh.touch.clock, 1e-9);
  EXPECT_EQ(resting.frames, everyRefresh.frames) << "game time keeps the wall clock";
}

TEST(FrameDriverIdleTest, NoRestWhileAnythingNeedsTheNextFrameOrBeforeTheFirstTurn) {
  testing_support::TestApp t;
  Watched moving(t.app());
  engine::FrameDriver driver(t.app(), {.pacing = engine::Pacing::RealTime});
  EXPECT_EQ(driver.restAhead(), 0.0) << "before the first turn";
  for (int refresh = 0; refresh < 10; ++refresh) {
    EXPECT_TRUE(driver.turn());
    EXPECT_EQ(driver.restAhead(), 0.0) << "a per-frame update runs on refresh " << refresh;
    t.platform().advanceClock(kFrame);
  }
  testing_support::TestApp unpacedApp;
  RestingScreen resting(unpacedApp);
  engine::FrameDriver unpaced(unpacedApp.app());
  EXPECT_TRUE(unpaced.turn());
  EXPECT_EQ(unpaced.restAhead(), 0.0) << "an unpaced driver never rests";
}
