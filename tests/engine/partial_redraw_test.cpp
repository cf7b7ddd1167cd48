// Drawing only what changed must leave the very picture a whole redraw makes: level 16's balls
// roll under a held tilt on SDL's software renderer, each frame drawn in parts over the last,
// and the surface is then compared pixel by pixel with the same frame drawn whole.

#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "engine/app.h"
#include "engine/backend/forwarding_backend.h"
#include "engine/backend/offscreen/offscreen_backend.h"
#include "engine/frame_driver.h"
#include "engine/host.h"
#include "engine/key_value_store.h"
#include "game/levels/level_screens.h"
#include "game/start.h"
#include "support/picture.h"
#include "support/test_app.h"

namespace {

// Counts the frames drawn over the last picture.
class PartsCounter : public engine::ForwardingRenderer {
 public:
  using ForwardingRenderer::ForwardingRenderer;
  int partialFrames = 0;
  void beginFrameOverLastPicture() override {
    ++partialFrames;
    ForwardingRenderer::beginFrameOverLastPicture();
  }
};

// At the pictures' own size, and in a tall window where every picture is scaled.
class PartialRedrawTest : public ::testing::TestWithParam<engine::Size> {};

TEST_P(PartialRedrawTest, RollingBallsDrawnInPartsLookAsTheWholeFrameDrawnAgain) {
  testing_support::TempFolder folder;
  std::unique_ptr<engine::SdlBackend> backend = engine::makeOffscreenBackend(GetParam());
  PartsCounter parts(backend->renderer());
  engine::KeyValueStore store;
  engine::AbsentHost host;
  std::unique_ptr<engine::App> app = roomcode::startGame(
      {parts, backend->platform(), store, host, ROOMCODE_BUILT_ASSETS}, nullptr);
  ASSERT_NE(app, nullptr);
  ASSERT_TRUE(parts.keepsPictureBetweenFrames());
  app->replaceScene(roomcode::createLevelScreen(roomcode::gameOf(*app), 16), 0.0);
  engine::FrameDriver driver(*app, {.drawEveryNthFrame = 1});
  driver.runFrames(2);
  app->dispatch(engine::InputEvent::tiltReading({0.6, -0.4, 0.7, 0}));
  driver.runFrames(90);
  EXPECT_GT(parts.partialFrames, 60) << "most frames only move balls";

  std::string error;
  const std::string inParts = folder.file("parts.png");
  ASSERT_TRUE(parts.saveScreenshot(inParts, &error)) << error;
  ASSERT_TRUE(app->render(engine::App::Redraw::Whole));
  const std::string whole = folder.file("whole.png");
  ASSERT_TRUE(parts.saveScreenshot(whole, &error)) << error;

  const testing_support::Picture a = testing_support::loadPicture(inParts);
  const testing_support::Picture b = testing_support::loadPicture(whole);
  ASSERT_EQ(a.pixels.size(), b.pixels.size());
  int differing = 0;
  for (std::size_t i = 0; i < a.pixels.size(); ++i) differing += a.pixels[i] == b.pixels[i] ? 0 : 1;
  EXPECT_EQ(differing, 0) << "pixels that differ between the two pictures";
}

INSTANTIATE_TEST_SUITE_P(Frames, PartialRedrawTest,
                         ::testing::Values(engine::Size{}, engine::Size{1440, 2560}));

}  // namespace
