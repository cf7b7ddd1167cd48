// The asset sets of each density: which one an app reads for its frame, what a switch keeps
// (every size in design units) and what it changes (the pixels drawn from), and that a screen's
// pictures go with the screen.

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <memory>
#include <string>

#include "engine/app.h"
#include "engine/backend/null/null_backend.h"
#include "engine/bitmap_label.h"
#include "engine/host.h"
#include "engine/key_value_store.h"
#include "engine/platform/posix/posix_store_files.h"
#include "engine/scene.h"
#include "engine/sprite.h"
#include "engine/texture_cache.h"
#include "engine/view.h"
#include "support/test_app.h"

namespace {

using engine::PixelRect;
using engine::Size;

TEST(DensityForScaleTest, RoundsUpToAWholeDensityFromOneToThree) {
  struct Case {
    float pixelsPerDesignUnit;
    int density;
  };
  // The ends are clamped, 0.5 up to 1 and 4.5 down to 3. A hair over a whole density does not
  // reach the next one: 1.0000001 stays at 1, while 1.2 already needs 2.
  const Case cases[] = {
      {0.5f, 1},    {1.0f, 1}, {1.0000001f, 1},
      {1.2f, 2},    {2.0f, 2}, {2.25f, 3},  // a 1080 × 1920 phone
      {2.4375f, 3},                         // a 390 × 844 page at device scale 3
      {3.0f, 3},    {4.5f, 3},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(engine::densityForScale(c.pixelsPerDesignUnit), c.density) << c.pixelsPerDesignUnit;
  }
}

TEST(DensityRootTest, NamesTheDenserSetsBesideThe1xOne) {
  EXPECT_EQ(engine::TextureCache::densityRoot("build/assets", 1), "build/assets");
  EXPECT_EQ(engine::TextureCache::densityRoot("build/assets", 2), "build/assets@2x");
  // The trailing slash is dropped before the suffix goes on; otherwise the name would point inside
  // the 1× folder and not beside it.
  EXPECT_EQ(engine::TextureCache::densityRoot("build/assets/", 3), "build/assets@3x");
  EXPECT_EQ(engine::TextureCache::densityRoot("", 3), "") << "the phone's package has one set";
}

// One picture and one font in each set, the denser ones exactly 2 and 3 times the 1× one, as
// the build makes them.
constexpr int kPictureWidth = 20;
constexpr int kPictureHeight = 30;

// Only the fields that measure the page picture grow with the density; line height, base, offsets
// and advance stay in design units. At density 2 the glyph sits at x=24 y=8 and is 20 × 24 on a
// 128 × 64 page. The density field is written only above 1, so the 1× text has none.
std::string fontText(int density) {
  const std::string d = std::to_string(density);
  const auto px = [density](int n) { return std::to_string(n * density); };
  return "common lineHeight=20 base=16 scaleW=" + px(64) + " scaleH=" + px(32) + " pages=1" +
         (density > 1 ? " density=" + d : "") +
         "\npage id=0 file=\"tiny.png\"\n"
         "char id=97 x=" +
         px(12) + " y=" + px(4) + " width=" + px(10) + " height=" + px(12) +
         " xoffset=1 yoffset=2 xadvance=11\n";
}

// Writes all three asset sets into a temporary folder before each test, so a test only picks a
// density and a frame size. The null renderer and platform stand in for a screen, and the
// renderer's records of quads, live textures and prefetched files are what the tests read.
class DensityTest : public ::testing::Test {
 protected:
  DensityTest() {
    for (int density = 1; density <= 3; ++density) {
      const std::string set = engine::TextureCache::densityRoot(root(), density);
      testing_support::writeSolidPng(set + "/pic.png", kPictureWidth * density,
                                     kPictureHeight * density, 0xff0000ffu);
      testing_support::writeSolidPng(set + "/other.png", 8 * density, 8 * density, ~0u);
      testing_support::writeSolidPng(set + "/fonts/tiny.png", 64 * density, 32 * density, ~0u);
      // A std::ofstream creates no folders, so the fonts folder has to exist by now; keep this
      // after the page picture is written. The temporary stream closes at the end of the
      // statement, which puts the text on disk before an app reads it.
      std::ofstream(set + "/fonts/tiny.fnt") << fontText(density);
    }
  }

  std::string root() const { return folder_.file("assets"); }

  // An app that follows its frame (density 0) or reads one set, over a 480 × 800 frame.
  std::unique_ptr<engine::App> start(int density) {
    auto app = std::make_unique<engine::App>(engine::AppServices{.renderer = renderer_,
                                                                 .platform = platform_,
                                                                 .store = store_,
                                                                 .host = host_,
                                                                 .assetRoot = root(),
                                                                 .density = density});
    engine::View* view = app->openView("density", 480, 800);
    // The design size equals the frame opened above, so every app starts at one pixel per design
    // unit, and only a later resize asks for a denser set.
    view->setDesignResolution({480, 800}, engine::ResolutionPolicy::ExactFitOrLetterbox);
    return app;
  }

  // The new size takes effect while the events are pumped, so the tests can check density and
  // sizes right after this returns, without stepping a frame.
  void resize(engine::App& app, int width, int height) {
    platform_.resize(width, height);
    app.pumpEvents();
  }

  // The textured quads of a whole picture of the running scene (no bars).
  std::vector<engine::Quad> drawn(engine::App& app) {
    // A whole redraw is asked for because a partial one could leave out pictures that did not
    // change, and the tests count and index every one.
    app.render(engine::App::Redraw::Whole);
    std::vector<engine::Quad> textured;
    for (const engine::Quad& quad : renderer_.quadsLastFrame()) {
      // Texture 0 means a quad without a picture, such as a letterbox bar. The rest keep their
      // drawing order, which lets the tests take the sprite as the first quad and the glyphs after
      // it.
      if (quad.texture != 0) textured.push_back(quad);
    }
    return textured;
  }

  // A test's app is a local variable, so it is destroyed before these members, which it was given
  // to work with.
  testing_support::TempFolder folder_;
  engine::NullRenderer renderer_;
  engine::NullPlatform platform_;
  engine::KeyValueStore store_{engine::posix::storeFiles(), ""};
  engine::AbsentHost host_;
};

// The same sprite and label objects live through every resize; nothing is rebuilt by the test, so
// what it finds afterwards is the work of the switch itself.
TEST_F(DensityTest, AnAppThatFollowsItsFrameReadsTheSetItNeedsAndSwitchesInPlace) {
  std::unique_ptr<engine::App> app = start(0);
  auto scene = engine::Scene::create(*app);
  auto* sprite = scene->addChild(engine::Sprite::create(app->textures(), "pic.png"));
  sprite->setPosition({100, 200});
  auto* label = scene->addChild(engine::BitmapLabel::create(app->fonts(), "fonts/tiny.fnt", "aa"));
  label->setPosition({240, 400});
  app->runWithScene(std::move(scene));
  // A copy taken before the first resize, to compare the layout at every later density with.
  const std::vector<engine::PlacedGlyph> glyphsAt1x = label->placedGlyphs();

  struct Case {
    int width, height;
    int density;
  };
  // 1170 × 2532 is a tall phone: letterboxed at 2.4375 pixels per unit.
  const Case cases[] = {
      {480, 800, 1}, {960, 1600, 2}, {1170, 2532, 3}, {600, 1000, 2}, {480, 800, 1}};
  // The sizes run up and down again, so sets are both gained and given back. The smaller of the
  // two frame-to-design ratios decides: 1170 / 480 = 2.4375 against 2532 / 800 = 3.165 gives
  // density 3, and 600 / 480 = 1.25 gives 2.
  for (const Case& c : cases) {
    SCOPED_TRACE(std::to_string(c.width) + " x " + std::to_string(c.height));
    resize(*app, c.width, c.height);
    EXPECT_EQ(app->textures().density(), c.density);
    EXPECT_EQ(app->wantedDensity(), c.density);
    EXPECT_EQ(sprite->contentSize(), (Size{kPictureWidth, kPictureHeight}))
        << "sizes in design units stay what they are";
    // The two are the sprite's picture and the font's page.
    EXPECT_EQ(renderer_.liveTextureCount(), 2u) << "the old set's pictures are freed";

    const std::vector<engine::Quad> quads = drawn(*app);
    // One quad for the sprite and one for each letter of "aa". The test has to stop here if the
    // count is wrong, since the lines below index into the vector.
    ASSERT_EQ(quads.size(), 3u);
    const engine::View& view = *app->view();
    EXPECT_EQ(quads[0].source, (PixelRect{0, 0, float(kPictureWidth * c.density),
                                          float(kPictureHeight * c.density)}));
    // The sprite is centred on its position: 100 - 10 = 90 and 200 - 15 = 185, at any density.
    EXPECT_EQ(quads[0].dest, view.designToFrame({90, 185, kPictureWidth, kPictureHeight}));
    EXPECT_EQ(label->placedGlyphs().size(), glyphsAt1x.size());
    for (std::size_t i = 0; i < glyphsAt1x.size(); ++i) {
      EXPECT_EQ(label->placedGlyphs()[i].rect, glyphsAt1x[i].rect) << "glyph " << i;
      const float d = static_cast<float>(c.density);
      // Both letters are the same glyph, so they share a source. At density 3 it is {36, 12, 30,
      // 36} on the page.
      EXPECT_EQ(quads[1 + i].source, (PixelRect{12 * d, 4 * d, 10 * d, 12 * d}));
    }
  }
}

// A denser set that is not there gives way to the densest one that is: a dense screen still
// shows every picture, only less sharp.
TEST_F(DensityTest, AMissingDenserSetGivesWayToTheDensestThatIsThere) {
  struct Case {
    std::vector<int> missing;
    int density;
  };
  // The last case leaves a gap: with only the 2× set gone, a frame that wants 3 still gets 3.
  const Case cases[] = {{{3}, 2}, {{2, 3}, 1}, {{2}, 3}};
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::PrintToString(c.missing));
    // The sets are moved aside, not deleted, so that they can be put back at the end of the round
    // and the next case starts from all three.
    for (const int density : c.missing)
      std::filesystem::rename(engine::TextureCache::densityRoot(root(), density),
                              root() + "-aside-" + std::to_string(density));
    {
      // The inner block ends the app's life before the folders are renamed back, so no app sees
      // its sets change under it.
      std::unique_ptr<engine::App> app = start(0);
      auto scene = engine::Scene::create(*app);
      scene->addChild(engine::Sprite::create(app->textures(), "pic.png"));
      app->runWithScene(std::move(scene));
      resize(*app, 1170, 2532);
      EXPECT_EQ(app->textures().density(), c.density);
      const std::vector<engine::Quad> quads = drawn(*app);
      ASSERT_EQ(quads.size(), 1u) << "the picture is drawn";
      EXPECT_EQ(quads[0].source, (PixelRect{0, 0, float(kPictureWidth * c.density),
                                            float(kPictureHeight * c.density)}));
    }
    for (const int density : c.missing)
      std::filesystem::rename(root() + "-aside-" + std::to_string(density),
                              engine::TextureCache::densityRoot(root(), density));
  }
}

TEST_F(DensityTest, AFixedDensityReadsItsSetWhateverTheFrame) {
  for (const int density : {1, 3}) {
    std::unique_ptr<engine::App> app = start(density);
    auto scene = engine::Scene::create(*app);
    auto* sprite = scene->addChild(engine::Sprite::create(app->textures(), "pic.png"));
    auto* label = scene->addChild(engine::BitmapLabel::create(app->fonts(), "fonts/tiny.fnt", "a"));
    app->runWithScene(std::move(scene));
    // This frame is exactly three pixels per design unit, so an app following its frame would read
    // the 3× set; the one fixed at 1 must not.
    resize(*app, 1440, 2400);
    EXPECT_EQ(app->textures().density(), density);
    EXPECT_EQ(sprite->contentSize(), (Size{kPictureWidth, kPictureHeight}));
    ASSERT_EQ(label->placedGlyphs().size(), 1u);
    EXPECT_EQ(label->placedGlyphs()[0].rect.width, 10.0f) << "the glyph's design width";
    EXPECT_EQ(label->contentSize().height, 20.0f) << "the line height is in design units";
    // Only the source tells the sets apart: 20 pixels wide at density 1 and 60 at density 3, for
    // the same design size.
    EXPECT_EQ(drawn(*app)[0].source.width, float(kPictureWidth * density));
  }
}

TEST_F(DensityTest, AScreenThatWentTakesThePicturesOnlyItShowedWithIt) {
  std::unique_ptr<engine::App> app = start(2);
  auto first = engine::Scene::create(*app);
  first->addChild(engine::Sprite::create(app->textures(), "pic.png"));
  first->addChild(engine::Sprite::create(app->textures(), "other.png"));
  app->runWithScene(std::move(first));
  // The id is noted while the first screen runs. Had the picture been freed and loaded anew, the
  // later lookup would be expected to give another one.
  const engine::TextureId kept = app->textures().get("pic.png").id;

  auto second = engine::Scene::create(*app);
  second->addChild(engine::Sprite::create(app->textures(), "pic.png"));
  app->replaceScene(std::move(second), 0.5);
  // At 60 frames a second the half-second fade takes about 30 frames; 40 leave room to spare. The
  // check after the loop makes sure the old screen is really gone before anything is counted.
  for (int frame = 0; frame < 40; ++frame) app->stepFrame();
  ASSERT_FALSE(app->isFading());

  // Count first, look up later: get() loads a picture that is not there, so asking for other.png
  // before this line would spoil both counts.
  EXPECT_EQ(app->textures().loadedCount(), 1u);
  EXPECT_EQ(renderer_.liveTextureCount(), 1u);
  EXPECT_EQ(app->textures().get("pic.png").id, kept) << "a picture both screens show stays";
  app->textures().prefetch("other.png");
  ASSERT_FALSE(renderer_.prefetchedFiles().empty()) << "a freed picture is decoded ahead again";
  EXPECT_EQ(renderer_.prefetchedFiles().back(),
            engine::TextureCache::densityRoot(root(), 2) + "/other.png");
  const engine::TextureInfo& again = app->textures().get("other.png");
  EXPECT_NE(again.id, 0u) << "a freed picture loads again when it is asked for";
  // TextureInfo gives the pixels of the set in use, not design units: 8 × 2 = 16.
  EXPECT_EQ(again.width, 16);
}

// Rooms take turns with the same backgrounds: the next but one room's, asked for ahead while
// this room shows it, is kept through the change to the next room rather than decoded anew,
// and goes with the change after that if nothing shows it.
TEST_F(DensityTest, APictureAskedForAheadWhileShownOutlastsTheNextScreenChange) {
  std::unique_ptr<engine::App> app = start(1);
  // Changes to a screen with one picture, or with none for nullptr, and steps until the fade is
  // over. An ASSERT in here leaves only the lambda, not the test, and needs it to return nothing.
  const auto show = [&app](const char* picture) {
    auto screen = engine::Scene::create(*app);
    if (picture != nullptr) screen->addChild(engine::Sprite::create(app->textures(), picture));
    app->replaceScene(std::move(screen), 0.5);
    for (int frame = 0; frame < 40; ++frame) app->stepFrame();
    ASSERT_FALSE(app->isFading());
  };
  show("pic.png");
  const engine::TextureId shown = app->textures().get("pic.png").id;
  // No decoding follows, but the request still counts: it is what carries pic.png through the next
  // change, though the screen then shown does not use it.
  app->textures().prefetch("pic.png");
  EXPECT_TRUE(renderer_.prefetchedFiles().empty()) << "loaded already: nothing to decode";
  show("other.png");
  // One is on the screen and the other, pic.png, is held by the earlier request alone.
  EXPECT_EQ(app->textures().loadedCount(), 2u);
  show("pic.png");
  EXPECT_EQ(app->textures().get("pic.png").id, shown) << "the same picture, not loaded again";
  // The request was used up by the change to other.png, and pic.png has since been kept only by
  // being shown. With an empty screen nothing holds it any longer.
  show(nullptr);
  EXPECT_EQ(app->textures().loadedCount(), 0u) << "kept through one change only";
  EXPECT_EQ(renderer_.liveTextureCount(), 0u);
}

}  // namespace
