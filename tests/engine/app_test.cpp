/*
 * Checks the app's frame loop, scene changes, touch delivery and drawing, and how the view maps
 * the 480 x 800 design onto frames of other shapes. Scenes are handed to the app, time passes
 * through frames(), and input and changes of the frame are given to the test platform or delivered
 * directly. Changes of size and insets are followed by pumpEvents() before the view is examined.
 * Drawing is judged by the list of quads the null renderer kept from the last frame, whose order
 * is the order of painting.
 */
#include <gtest/gtest.h>

#include "engine/backend/null/null_backend.h"
#include "engine/host.h"
#include "engine/key_value_store.h"
#include "engine/render_context.h"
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
  // Empty once the scene is handed to the app; the counters stay behind in this object and go on
  // being updated by the scene's layer.
  std::unique_ptr<engine::Scene> scene;
  int frames = 0;
  int touches = 0;

  explicit CountingScene(engine::App& app) : scene(namedScene(app, "counting")) {
    auto* layer = scene->addChild(std::make_unique<engine::Layer>());
    // The update and touch call-backs hold this object's address, so it must stay where it is and
    // outlive the frames and touches it counts.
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
  // One frame short of the 60 that a one-second fade takes.
  t.frames(59);
  EXPECT_TRUE(t.app().isFading());
  t.tap(240, 400);  // the 60th frame of the fade passes inside the tap
  // The tap began while the fade was still on, so neither screen may count it, even though the
  // fade is over by the time the tap is.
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
  // Only the 30 frames left of the first fade: the later scene takes the place of the waiting one
  // without starting the second over, or isFading() would still be true here.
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
  // 30 frames at 1/60 s: the 30 frames asked for while the loop stood still are not made up
  // afterwards.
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
  // The renderer outlives each app, which is destroyed at the end of the round. If an app left its
  // textures behind, the count would climb to 4 and then 6.
  for (int launch = 0; launch < 3; ++launch) {
    engine::App app({renderer, platform, store, host, folder.path().string()});
    app.textures().get("a.png");
    app.textures().get("b.png");
    // A repeated request is served by the texture already loaded, so the count below is 2 and not
    // 3.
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
  // The door's top edge is 272 + 256 = 528 units up, so its frame y is measured down from the top
  // of the design: 272 * 2.4 = 652.8 pixels.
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
  // Beyond the near match, one scale serves both directions, the smaller of width / 480 and height
  // / 800, and the rest is split into two equal bars. For 1080 x 2400 that is 2.25, giving 1800
  // pixels of height and 300 above and below; for the square it is 1.25, giving 600 of width and
  // 200 on either side.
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
    // This square's top edge is at 790 + 10 = 800, the design's top, so its frame corner must be
    // the same point as the line above mapped from, now in the other direction.
    const engine::PixelRect corner = view.designToFrame({0, 790, 10, 10});
    EXPECT_EQ((engine::Vec2{corner.x, corner.y}), c.frameCorner);
    // The centre maps back and forth exactly.
    const engine::Vec2 centre{c.viewport.x + c.viewport.width / 2,
                              c.viewport.y + c.viewport.height / 2};
    EXPECT_EQ(view.frameToDesign(centre), (engine::Vec2{240, 400}));
    // The point is one pixel up and left of the viewport. It is held to be outside the design only
    // where there are bars; a frame that is filled has none.
    EXPECT_FALSE(view.showsDesignAt({c.viewport.x - 1, c.viewport.y - 1}) && view.isLetterboxed());
    EXPECT_TRUE(view.showsDesignAt(centre));
  }
}

TEST(ViewTest, TheDesignKeepsClearOfTheInsetsAndWhatLiesUnderThemIsOutsideIt) {
  struct Case {
    const char* screen;
    engine::Size frame;
    // In the order the cases use, the top comes first, the bottom third and the left last.
    engine::Insets insets;
    engine::PixelRect viewport;
    // Each area runs from the frame's edge to the design, so it takes in both the inset and the
    // bar next to it.
    std::vector<engine::PixelRect> outside;
  };
  // The design is centred in what the insets leave, not in the frame. With 100 above and 60 below,
  // 2240 pixels remain for 1800 of design, so 220 are spare on each side: the viewport starts at
  // 100 + 220 = 320, and 220 + 60 = 280 lie below it. Sideways, 1280 - 60 leaves 1220 for 480, so
  // the left edge is at 60 + 370 = 430.
  const Case cases[] = {
      // 1080 x 1840 is still close to the design's shape: stretched over it, below the notch.
      {"1080 x 1920 with an 80 pixel notch",
       {1080, 1920},
       {80, 0, 0, 0},
       {0, 80, 1080, 1840},
       {{0, 0, 1080, 80}}},
      // 2.25 pixels per unit, centred in the 2240 pixels between notch and gesture bar.
      {"1080 x 2400 with a notch and a gesture bar",
       {1080, 2400},
       {100, 0, 60, 0},
       {0, 320, 1080, 1800},
       {{0, 0, 1080, 320}, {0, 2120, 1080, 280}}},
      {"1280 x 800 held sideways, the notch on the left",
       {1280, 800},
       {0, 0, 0, 60},
       {430, 0, 480, 800},
       {{0, 0, 430, 800}, {910, 0, 370, 800}}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.screen);
    // A new app and counting scene for each case, so the touch count starts from zero and no
    // earlier insets remain.
    testing_support::TestApp t;
    CountingScene screen(t.app());
    t.app().runWithScene(std::move(screen.scene));
    engine::View& view = *t.app().view();
    view.setDesignResolution({480, 800}, engine::ResolutionPolicy::ExactFitOrLetterbox);
    t.platform().resize(static_cast<int>(c.frame.width), static_cast<int>(c.frame.height));
    t.platform().setSafeInsets(c.insets);
    // Size and insets are both set before the events are pumped, so the view is checked against
    // the two together.
    t.app().pumpEvents();
    EXPECT_EQ(view.viewport(), c.viewport);
    EXPECT_EQ(view.outsideAreas(), c.outside);
    EXPECT_EQ(view.frameToDesign({c.viewport.x, c.viewport.y}), (engine::Vec2{0, 800}));
    // A touch under an inset reaches nothing; one just inside the design does.
    const engine::Vec2 under{c.insets.left / 2, c.insets.top / 2};
    t.deliver(engine::InputEvent::touch(engine::InputType::TouchBegan, under));
    t.deliver(engine::InputEvent::touch(engine::InputType::TouchEnded, under));
    EXPECT_EQ(screen.touches, 0);
    const engine::Vec2 inside{c.viewport.x + 1, c.viewport.y + 1};
    t.deliver(engine::InputEvent::touch(engine::InputType::TouchBegan, inside));
    EXPECT_EQ(screen.touches, 1);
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
  // Ends over the design, but the touch began on the bar, and where it began decides: it still
  // reaches nothing.
  t.deliver(InputEvent::touch(InputType::TouchEnded, {640, 400}));
  EXPECT_EQ(screen.touches, 0);
  t.deliver(InputEvent::touch(InputType::TouchBegan, {640, 400}));  // the design's centre
  EXPECT_EQ(screen.touches, 1);

  t.platform().setDrawsEveryFrame(true);
  ASSERT_TRUE(t.app().render());
  const std::vector<engine::Quad>& quads = t.renderer().quadsLastFrame();
  // At least two quads must exist before size() - 2 is used as an index, since the unsigned
  // subtraction would wrap round on a shorter list.
  ASSERT_GE(quads.size(), 2u);
  // The bars are the last quads of the frame, which puts them on top of whatever the scene drew
  // past its design. At one pixel per unit, 1280 - 480 leaves 400 on either side.
  EXPECT_EQ(quads[quads.size() - 2].dest, (engine::PixelRect{0, 0, 400, 800}));
  EXPECT_EQ(quads.back().dest, (engine::PixelRect{880, 0, 400, 800}));
}

// Draws one picture over a design rectangle, as a sprite does, with a texture the null
// renderer need not have: only the quads are looked at.
class PictureOver : public engine::Node {
 public:
  PictureOver(engine::TextureInfo texture, engine::Rect world) : texture_(texture), world_(world) {}
  // Ignores the node's transform: the rectangle given to the constructor is already in design
  // units, so moving or scaling the node has no effect on the picture.
  void draw(engine::RenderContext& context, const engine::Transform2D&) const override {
    const engine::PixelRect source{0, 0, static_cast<float>(texture_.width),
                                   static_cast<float>(texture_.height)};
    context.drawTexture(texture_, source, world_, engine::Color4B{});
  }

 private:
  engine::TextureInfo texture_;
  engine::Rect world_;
};

// Compares with a tolerance, because band edges and source rectangles come out of divisions such
// as 300 / 2.25 that floats do not hold exactly.
void expectNear(const engine::PixelRect& actual, const engine::PixelRect& expected) {
  EXPECT_NEAR(actual.x, expected.x, 1e-3);
  EXPECT_NEAR(actual.y, expected.y, 1e-3);
  EXPECT_NEAR(actual.width, expected.width, 1e-3);
  EXPECT_NEAR(actual.height, expected.height, 1e-3);
}

TEST(AppTest, TheScenesSceneryShowsOnlyOutsideTheDesignLinedUpWithItAndDimmedOnALandscapeFrame) {
  struct Part {
    engine::PixelRect dest;
    engine::PixelRect source;  // of the 640 x 1180 scenery picture, whose design part starts
                               // at (80, 190)
  };
  struct Case {
    const char* screen;
    int width, height;
    std::vector<Part> parts;  // one per band, each band wholly scenery
    bool dimmed;
  };
  // The scenery has one picture pixel per design unit, so a source is the band's distance from the
  // design divided by the scale, shifted by (80, 190). On the 20:9 phone a 300 pixel band is 133.3
  // units: the upper source starts at 190 - 133.3 = 56.7 and the lower at 190 + 800 = 990. On the
  // tablet the design is 614.4 pixels wide and starts at 76.8, so the left source starts at 80 -
  // 60 = 20.
  const Case cases[] = {
      {"phone of the design's shape, 1080 x 1920", 1080, 1920, {}, false},
      // 2.25 pixels per unit; the bands end exactly where the picture's design part begins.
      {"20:9 phone, 1080 x 2400",
       1080,
       2400,
       {{{0, 0, 1080, 300}, {80, 190 - 300 / 2.25f, 480, 300 / 2.25f}},
        {{0, 2100, 1080, 300}, {80, 990, 480, 300 / 2.25f}}},
       false},
      // 1.28 pixels per unit: the design's edges fall inside pixels 76 and 691, and the bands
      // take those pixels (and one before the right edge's) from it.
      {"tablet upright, 768 x 1024",
       768,
       1024,
       {{{0, 0, 77, 1024}, {80 - 76.8f / 1.28f, 190, 77 / 1.28f, 800}},
        {{690, 0, 78, 1024}, {80 + 613.2f / 1.28f, 190, 78 / 1.28f, 800}}},
       false},
      // One pixel per unit: the picture reaches 80 units past each side, and is dimmed.
      {"landscape window, 1280 x 800",
       1280,
       800,
       {{{320, 0, 80, 800}, {0, 190, 80, 800}}, {{880, 0, 80, 800}, {560, 190, 80, 800}}},
       true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.screen);
    testing_support::TestApp t;
    auto scene = engine::Scene::create(t.app());
    const engine::TextureInfo design{1, 480, 800};
    const engine::TextureInfo scenery{2, 640, 1180};
    scene->addChild(std::make_unique<PictureOver>(design, engine::Rect{0, 0, 480, 800}));
    // Offset by (-80, -190), the picture's design part falls exactly on the design, with 80 units
    // to spare at each side and 190 above and below.
    scene->outside().addChild(
        std::make_unique<PictureOver>(scenery, engine::Rect{-80, -190, 640, 1180}));
    t.app().runWithScene(std::move(scene));
    t.app().view()->setDesignResolution({480, 800}, engine::ResolutionPolicy::ExactFitOrLetterbox);
    t.platform().resize(c.width, c.height);
    t.app().pumpEvents();
    t.platform().setDrawsEveryFrame(true);
    // The checks below account for every quad of the frame, so the whole frame is drawn.
    ASSERT_TRUE(t.app().render(engine::App::Redraw::Whole));
    const std::vector<engine::Quad>& quads = t.renderer().quadsLastFrame();

    ASSERT_FALSE(quads.empty());
    EXPECT_EQ(quads[0].texture, design.id) << "the design is drawn first, under the rest";
    std::vector<engine::Quad> bars, parts, dimming;
    // Sorts the remaining quads by kind: scenery by its texture, bars as opaque quads without a
    // texture, and anything else as dimming. Order is checked along the way against the scenery
    // met so far, so a bar after any scenery, or dimming before the last of it, fails.
    for (std::size_t i = 1; i < quads.size(); ++i) {
      const engine::Quad& q = quads[i];
      if (q.texture == scenery.id) {
        parts.push_back(q);
      } else if (q.texture == 0 && q.color.a == 255) {
        EXPECT_TRUE(parts.empty()) << "bars lie under the scenery";
        bars.push_back(q);
      } else {
        EXPECT_EQ(parts.size(), c.parts.size()) << "the dimming lies over the scenery";
        dimming.push_back(q);
      }
    }
    // Stops on a different count, as the loop indexes both lists together.
    ASSERT_EQ(parts.size(), c.parts.size());
    for (std::size_t i = 0; i < parts.size(); ++i) {
      SCOPED_TRACE(i);
      expectNear(parts[i].dest, c.parts[i].dest);
      expectNear(parts[i].source, c.parts[i].source);
    }
    // One bar lies under each scenery band, and where the design fills the frame there are no
    // bars, bands or dimming at all.
    EXPECT_EQ(bars.size(), c.parts.size());
    EXPECT_EQ(dimming.size(), c.dimmed ? c.parts.size() : 0u);
    for (const engine::Quad& dim : dimming) {
      EXPECT_GT(dim.color.a, 0);
      EXPECT_LT(dim.color.a, 255);
    }
  }
}

// What lies outside the design is laid out again for each new shape of the frame, for the
// screen shown and for one waiting behind a fade, and not while the shape stays.
TEST(AppTest, TheOutsideIsLaidOutAgainEachTimeTheFrameChangesShape) {
  testing_support::TestApp t;
  t.app().view()->setDesignResolution({480, 800}, engine::ResolutionPolicy::ExactFitOrLetterbox);
  std::vector<engine::Size> shownFrames;
  std::vector<engine::Size> incomingFrames;
  // Makes a layout call-back that records the frame size at each call. It keeps references to the
  // app and to the given list, so both must still exist whenever a layout runs.
  const auto layOutInto = [&t](std::vector<engine::Size>& frames) {
    return [&t, &frames](engine::Scene& scene) {
      EXPECT_TRUE(scene.outside().children().empty()) << "emptied first";
      frames.push_back(t.app().view()->frameSize());
      // Gives the next call something to find, so that its check for an empty node proves the old
      // contents were removed.
      scene.outside().addChild(std::make_unique<engine::Node>());
    };
  };
  auto shown = engine::Scene::create(t.app());
  shown->setOutsideLayout(layOutInto(shownFrames));
  t.app().runWithScene(std::move(shown));
  t.app().pumpEvents();
  EXPECT_EQ(shownFrames.size(), 1u) << "once when set, and the frame has kept its shape since";

  t.platform().resize(1080, 2400);
  t.app().pumpEvents();
  // The second pump brings no change of shape, so it must not add a third layout.
  t.app().pumpEvents();
  ASSERT_EQ(shownFrames.size(), 2u);
  EXPECT_EQ(shownFrames.back(), (engine::Size{1080, 2400}));

  auto incoming = engine::Scene::create(t.app());
  incoming->setOutsideLayout(layOutInto(incomingFrames));
  t.app().replaceScene(std::move(incoming), 1.0);
  // The frame keeps its size here; new insets alone count as a new shape.
  t.platform().setSafeInsets({100, 0, 60, 0});
  t.app().pumpEvents();
  // The shown scene was laid out when set, after the resize and after the insets; the incoming one
  // when set and after the insets, while it still waits behind the fade.
  EXPECT_EQ(shownFrames.size(), 3u);
  EXPECT_EQ(incomingFrames.size(), 2u);
  // One node and not one for each layout, as the earlier ones were cleared away.
  EXPECT_EQ(t.app().runningScene()->outside().children().size(), 1u);
}

}  // namespace
