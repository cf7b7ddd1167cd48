#include "engine/frame_driver.h"

#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include "engine/event_dispatcher.h"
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

}  // namespace
