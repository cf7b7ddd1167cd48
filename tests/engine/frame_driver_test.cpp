#include "engine/frame_driver.h"

#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include "engine/event_dispatcher.h"
#include "engine/scene.h"
#include "support/test_app.h"

namespace {

constexpr double kFrame = 1.0 / 60.0;

// A running scene whose layer counts its frames and keeps where each touch began.
struct Watched {
  int frames = 0;
  std::vector<engine::Vec2> touches;

  explicit Watched(engine::App& app) {
    auto scene = engine::Scene::create();
    auto* layer = scene->addChild(std::make_unique<engine::Layer>());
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
  t.backend().queue(engine::InputEvent::touch(engine::InputType::TouchBegan, {0, 0}));
  EXPECT_TRUE(driver.turn());
  EXPECT_TRUE(driver.turn());
  EXPECT_EQ(screen.touches, (std::vector<engine::Vec2>{{0, 800}}));
  t.backend().queue(engine::InputEvent::lifecycle(engine::InputType::Quit));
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
    t.backend().setDrawsEveryFrame(c.backendDrawsEveryFrame);
    engine::FrameDriver(t.app(), {.drawEveryNthFrame = c.drawEveryNthFrame}).runFrames(60);
    EXPECT_EQ(t.backend().framesPresented(), c.framesPresentedIn60)
        << "draws every frame: " << c.backendDrawsEveryFrame << ", every Nth: " << c.drawEveryNthFrame;
    EXPECT_EQ(screen.frames, 60);
  }
}

TEST(FrameDriverTest, RealTimeTurnsComeOneFrameIntervalApartOnTheBackendsClock) {
  struct Case {
    engine::Pacing pacing;
    double clockAfter61Turns;
  };
  // The first turn sets the schedule; each later one waits for its due time. Unpaced turns
  // never wait.
  for (const Case& c : {Case{engine::Pacing::RealTime, 60 * kFrame}, Case{engine::Pacing::Unpaced, 0}}) {
    testing_support::TestApp t;
    Watched screen(t.app());
    engine::FrameDriver(t.app(), {.pacing = c.pacing}).runFrames(61);
    EXPECT_NEAR(t.backend().clockSeconds(), c.clockAfter61Turns, 1e-9);
    EXPECT_EQ(screen.frames, 61);
  }
}

TEST(FrameDriverTest, AfterAStallTheScheduleStartsAfreshInsteadOfRushing) {
  testing_support::TestApp t;
  Watched screen(t.app());
  engine::FrameDriver driver(t.app(), {.pacing = engine::Pacing::RealTime,
                                       .beforeFrame = [&] {
                                         if (t.app().frameCount() == 10) t.backend().advanceClock(1.0);
                                       }});
  driver.runFrames(20);
  // Ten turns on schedule (nine waits), the stalled turn, then nine more waits from there.
  EXPECT_NEAR(t.backend().clockSeconds(), 1.0 + 18 * kFrame, 1e-9);
  EXPECT_EQ(screen.frames, 20);
}

TEST(FrameDriverTest, ARefreshIsDueOncePerFrameIntervalAndALittleEarlyStillCounts) {
  testing_support::TestApp t;
  engine::FrameDriver driver(t.app());
  EXPECT_TRUE(driver.isFrameDue()) << "the first refresh";
  EXPECT_FALSE(driver.isFrameDue()) << "the same moment again";
  t.backend().advanceClock(kFrame / 2);
  EXPECT_FALSE(driver.isFrameDue()) << "half a frame later (a 120 Hz display)";
  t.backend().advanceClock(kFrame * 0.2);
  EXPECT_TRUE(driver.isFrameDue()) << "0.7 of a frame after the first: early, but due";
  t.backend().advanceClock(kFrame * 0.9);
  EXPECT_FALSE(driver.isFrameDue()) << "the schedule, not the early refresh, sets the next due time";
  t.backend().advanceClock(kFrame * 0.1);
  EXPECT_TRUE(driver.isFrameDue());
  t.backend().advanceClock(10.0);
  EXPECT_TRUE(driver.isFrameDue());
  t.backend().advanceClock(kFrame * 0.5);
  EXPECT_FALSE(driver.isFrameDue()) << "after a stall the schedule starts from the late refresh";
}

}  // namespace
