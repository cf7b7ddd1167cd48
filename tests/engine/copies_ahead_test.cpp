// A screen waiting behind a fade is readied while the old one darkens: in a window where every
// picture is scaled, the frame that first shows the new screen finds its scaled copies made.

#include <gtest/gtest.h>

#include <cstddef>
#include <cstdint>
#include <memory>
#include <vector>

#include "engine/app.h"
#include "engine/backend/offscreen/offscreen_backend.h"
#include "engine/backend/sdl/sdl_renderer.h"
#include "engine/frame_driver.h"
#include "engine/host.h"
#include "engine/key_value_store.h"
#include "game/levels/level_screens.h"
#include "game/start.h"

namespace {

TEST(CopiesAheadTest, TheFramesShowingAScreenBehindAFadeMakeNoScaledCopy) {
  std::unique_ptr<engine::SdlBackend> backend = engine::makeOffscreenBackend({720, 1200});
  auto* renderer = dynamic_cast<engine::SdlRenderer*>(&backend->renderer());
  ASSERT_NE(renderer, nullptr);
  engine::KeyValueStore store;
  engine::AbsentHost host;
  std::unique_ptr<engine::App> app = roomcode::startGame(
      {backend->renderer(), backend->platform(), store, host, ROOMCODE_BUILT_ASSETS}, nullptr);
  ASSERT_NE(app, nullptr);
  app->replaceScene(roomcode::createLevelScreen(roomcode::gameOf(*app), 1), 0.0);
  engine::FrameDriver driver(*app, {.drawEveryNthFrame = 1});
  driver.runFrames(2);

  // A second's fade: the old screen darkens over 30 frames, the new one shows from the 30th.
  app->replaceScene(roomcode::createLevelScreen(roomcode::gameOf(*app), 16), 1.0);
  const std::uint64_t beforeFade = renderer->scaledCopiesMade();
  driver.runFrames(29);
  const std::uint64_t whileDarkening = renderer->scaledCopiesMade() - beforeFade;
  EXPECT_GT(whileDarkening, 0u) << "level 16's copies were made while level 1 darkened";
  driver.runFrames(31);
  ASSERT_FALSE(app->isFading());
  EXPECT_EQ(renderer->scaledCopiesMade() - beforeFade, whileDarkening)
      << "copies made once level 16 showed";
}

// The game in a 1440 x 2400 frame, reading the 3x set that frame calls for, where its
// pictures are drawn at their own size and what a screen needs is textures.
struct DenseWindow {
  DenseWindow()
      : backend(engine::makeOffscreenBackend({1440, 2400})),
        renderer(dynamic_cast<engine::SdlRenderer*>(&backend->renderer())),
        app(roomcode::startGame({.renderer = backend->renderer(),
                                 .platform = backend->platform(),
                                 .store = store,
                                 .host = host,
                                 .assetRoot = ROOMCODE_BUILT_ASSETS,
                                 .density = 0},
                                nullptr)) {}
  std::unique_ptr<engine::SdlBackend> backend;
  engine::SdlRenderer* renderer;
  engine::KeyValueStore store;
  engine::AbsentHost host;
  std::unique_ptr<engine::App> app;
};

constexpr std::size_t kWindowBytes = std::size_t{1440} * 2400 * 4;

// The game starts while the window shows black: the first screen's background is made then,
// not in the first frame the player waits for.
TEST(CopiesAheadTest, TheFirstFrameFindsItsScreensTexturesMade) {
  DenseWindow window;
  ASSERT_NE(window.app, nullptr);
  const std::size_t beforeFirstFrame = window.renderer->pictureBytesMade();
  EXPECT_GE(beforeFirstFrame, kWindowBytes) << "the splash's background was made at the start";
  engine::FrameDriver driver(*window.app, {.drawEveryNthFrame = 1});
  driver.runFrames(1);
  EXPECT_LT(window.renderer->pictureBytesMade() - beforeFirstFrame, kWindowBytes)
      << "made in the first frame";
}

// At 1440 x 2400 the 3x set's pictures are drawn at their own size, so what a new screen
// needs is textures: made all in the first darkening frame, they took 20 ms of it, and the
// background alone 7-10 ms.
TEST(CopiesAheadTest, AScreenBehindAFadeHasItsTexturesMadeAFewAFrame) {
  DenseWindow window;
  engine::SdlRenderer* renderer = window.renderer;
  engine::App* app = window.app.get();
  ASSERT_NE(app, nullptr);
  app->replaceScene(roomcode::createLevelScreen(roomcode::gameOf(*app), 1), 0.0);
  engine::FrameDriver driver(*app, {.drawEveryNthFrame = 1});
  driver.runFrames(2);

  app->replaceScene(roomcode::createLevelScreen(roomcode::gameOf(*app), 16), 1.0);
  std::vector<std::size_t> madeEachFrame;
  for (int frame = 0; frame < 29; ++frame) {
    const std::size_t before = renderer->pictureBytesMade();
    driver.runFrames(1);
    madeEachFrame.push_back(renderer->pictureBytesMade() - before);
  }
  // A frame makes up to its share (a texture a part at a time, the window's background too);
  // the last thing it makes may take it past by one scaled copy, at most a few rows of the
  // window.
  constexpr std::size_t kShareBytes = std::size_t{4} * 1024 * 1024;
  constexpr std::size_t kPastTheShare = kWindowBytes / 8;
  std::size_t framesThatMadeSome = 0;
  for (const std::size_t made : madeEachFrame) {
    framesThatMadeSome += made > 0 ? 1 : 0;
    EXPECT_LE(made, kShareBytes + kPastTheShare) << "made in one darkening frame";
  }
  EXPECT_GE(framesThatMadeSome, 4u) << "level 16's textures were made over several frames";
  const std::size_t beforeShowing = renderer->pictureBytesMade();
  driver.runFrames(31);
  ASSERT_FALSE(app->isFading());
  EXPECT_EQ(renderer->pictureBytesMade(), beforeShowing) << "textures made once level 16 showed";
}

}  // namespace
