#include <gtest/gtest.h>

#include "engine/backend/null/null_backend.h"
#include "engine/host.h"
#include "engine/key_value_store.h"
#include "engine/scene.h"
#include "engine/texture_cache.h"
#include "engine/view.h"
#include "support/test_app.h"

namespace {

std::unique_ptr<engine::Scene> namedScene(engine::App& app, const std::string& name) {
  auto scene = engine::Scene::create(app);
  scene->setName(name);
  return scene;
}

// A scene whose layer counts its own frames and touches.
struct CountingScene {
  std::unique_ptr<engine::Scene> scene;
  int frames = 0;
  int touches = 0;

  explicit CountingScene(engine::App& app) : scene(namedScene(app, "counting")) {
    auto* layer = scene->addChild(std::make_unique<engine::Layer>());
    layer->scheduleUpdate([this](float) { ++frames; });
    engine::TouchListener listener;
    listener.onBegan = [this](const engine::Touch&) {
      ++touches;
      return true;
    };
    app.events().addTouchListener(layer, std::move(listener));
  }
};

TEST(AppTest, AFadeTakesItsTimeAndNeitherScreenRunsOrHearsTouchesMeanwhile) {
  testing_support::TestApp t;
  CountingScene first(t.app());
  t.app().runWithScene(std::move(first.scene));
  t.frames(10);
  EXPECT_EQ(first.frames, 10);

  CountingScene second(t.app());
  engine::Scene* secondScene = second.scene.get();
  t.app().replaceScene(std::move(second.scene), 1.0);
  t.frames(59);
  EXPECT_TRUE(t.app().isFading());
  t.tap(240, 400);  // the 60th frame of the fade passes inside the tap
  EXPECT_EQ(first.touches + second.touches, 0);
  EXPECT_EQ(first.frames, 10) << "the old screen is frozen during the fade";
  EXPECT_EQ(second.frames, 0) << "the new screen starts when the fade ends";
  EXPECT_EQ(t.app().runningScene(), secondScene);
  EXPECT_FALSE(t.app().isFading());

  t.frames(3);
  EXPECT_EQ(second.frames, 3);
  t.tap(240, 400);
  EXPECT_EQ(second.touches, 1);
}

TEST(AppTest, ASecondReplacementDuringAFadeWins) {
  testing_support::TestApp t;
  t.app().runWithScene(namedScene(t.app(), "a"));
  t.app().replaceScene(namedScene(t.app(), "b"), 1.0);
  t.frames(30);
  t.app().replaceScene(namedScene(t.app(), "c"), 1.0);
  t.frames(30);
  ASSERT_FALSE(t.app().isFading());
  EXPECT_EQ(t.app().runningScene()->name(), "c");
}

TEST(AppTest, AStoppedFrameLoopAdvancesNothing) {
  testing_support::TestApp t;
  CountingScene screen(t.app());
  t.app().runWithScene(std::move(screen.scene));
  t.app().stopAnimation();
  t.frames(30);
  t.tap(10, 10);
  EXPECT_EQ(screen.frames, 0);
  EXPECT_EQ(screen.touches, 0);
  EXPECT_EQ(t.app().gameTime(), 0.0);
  t.app().startAnimation();
  t.frames(30);
  EXPECT_EQ(screen.frames, 30);
  EXPECT_DOUBLE_EQ(t.app().gameTime(), 0.5);
}

// The phone may make the app again in the same process; the pictures of the first must not
// pile up in the renderer.
TEST(AppTest, PicturesAreFreedWithTheAppThatLoadedThem) {
  testing_support::TempFolder folder;
  testing_support::writeSolidPng(folder.file("a.png"), 4, 4, ~0u);
  testing_support::writeSolidPng(folder.file("b.png"), 2, 2, ~0u);
  engine::NullRenderer renderer;
  engine::NullPlatform platform;
  engine::KeyValueStore store;
  engine::AbsentHost host;
  for (int launch = 0; launch < 3; ++launch) {
    engine::App app({renderer, platform, store, host, folder.path().string()});
    app.textures().get("a.png");
    app.textures().get("b.png");
    app.textures().get("a.png");
    EXPECT_EQ(renderer.liveTextureCount(), 2u);
  }
  EXPECT_EQ(renderer.liveTextureCount(), 0u);
}

TEST(ViewTest, ExactFitStretchesTheDesignSurfaceOverAnyFrame) {
  engine::View view("test", {1080, 1920});
  view.setDesignResolution({480, 800}, engine::ResolutionPolicy::ExactFit);
  EXPECT_EQ(view.visibleSize(), (engine::Size{480, 800}));
  EXPECT_EQ(view.visibleOrigin(), (engine::Vec2{0, 0}));
  // Frame pixels have y down; design units y up. 1080 / 480 = 2.25, 1920 / 800 = 2.4.
  EXPECT_EQ(view.frameToDesign({0, 1920}), (engine::Vec2{0, 0}));
  EXPECT_EQ(view.frameToDesign({540, 960}), (engine::Vec2{240, 400}));
  const engine::PixelRect door = view.designToFrame({190, 272, 108, 256});
  EXPECT_FLOAT_EQ(door.x, 190 * 2.25f);
  EXPECT_FLOAT_EQ(door.y, (800 - 528) * 2.4f);
  EXPECT_FLOAT_EQ(door.width, 108 * 2.25f);
  EXPECT_FLOAT_EQ(door.height, 256 * 2.4f);
}

TEST(ViewTest, ScreensOfAnotherShapeShowTheWholeDesignBetweenBars) {
  struct Case {
    const char* screen;
    engine::Size frame;
    engine::PixelRect viewport;
    engine::Vec2 frameCorner;  // the frame point at the design's top-left corner
  };
  const Case cases[] = {
      // 0.5625 wide per unit of height against the design's 0.6: close enough to fill it.
      {"phone 1080 x 1920", {1080, 1920}, {0, 0, 1080, 1920}, {0, 0}},
      {"phone 20:9, 1080 x 2400", {1080, 2400}, {0, 300, 1080, 1800}, {0, 300}},
      {"square 1000 x 1000", {1000, 1000}, {200, 0, 600, 1000}, {200, 0}},
      {"landscape page 1280 x 800", {1280, 800}, {400, 0, 480, 800}, {400, 0}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.screen);
    engine::View view("test", c.frame);
    view.setDesignResolution({480, 800}, engine::ResolutionPolicy::ExactFitOrLetterbox);
    EXPECT_EQ(view.viewport(), c.viewport);
    EXPECT_EQ(view.frameToDesign(c.frameCorner), (engine::Vec2{0, 800}));
    const engine::PixelRect corner = view.designToFrame({0, 790, 10, 10});
    EXPECT_EQ((engine::Vec2{corner.x, corner.y}), c.frameCorner);
    // The centre maps back and forth exactly.
    const engine::Vec2 centre{c.viewport.x + c.viewport.width / 2,
                              c.viewport.y + c.viewport.height / 2};
    EXPECT_EQ(view.frameToDesign(centre), (engine::Vec2{240, 400}));
    EXPECT_FALSE(view.showsDesignAt({c.viewport.x - 1, c.viewport.y - 1}) && view.isLetterboxed());
    EXPECT_TRUE(view.showsDesignAt(centre));
  }
}

TEST(AppTest, TouchesOnTheBarsReachNothingAndTheBarsCoverWhatReachesPastTheDesign) {
  testing_support::TestApp t;
  CountingScene screen(t.app());
  t.app().runWithScene(std::move(screen.scene));
  t.app().view()->setDesignResolution({480, 800}, engine::ResolutionPolicy::ExactFitOrLetterbox);
  t.platform().resize(1280, 800);
  t.app().pumpEvents();
  using engine::InputEvent;
  using engine::InputType;
  t.deliver(InputEvent::touch(InputType::TouchBegan, {100, 400}));  // on the left bar
  t.deliver(InputEvent::touch(InputType::TouchEnded, {640, 400}));
  EXPECT_EQ(screen.touches, 0);
  t.deliver(InputEvent::touch(InputType::TouchBegan, {640, 400}));  // the design's centre
  EXPECT_EQ(screen.touches, 1);

  t.platform().setDrawsEveryFrame(true);
  ASSERT_TRUE(t.app().render());
  const std::vector<engine::Quad>& quads = t.renderer().quadsLastFrame();
  ASSERT_GE(quads.size(), 2u);
  EXPECT_EQ(quads[quads.size() - 2].dest, (engine::PixelRect{0, 0, 400, 800}));
  EXPECT_EQ(quads.back().dest, (engine::PixelRect{880, 0, 400, 800}));
}

}  // namespace
