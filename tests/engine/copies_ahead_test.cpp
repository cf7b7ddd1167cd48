// A screen waiting behind a fade is readied while the old one darkens: in a window where every
// picture is scaled, the frame that first shows the new screen finds its scaled copies made.

#include <gtest/gtest.h>

#include <cstdint>
#include <memory>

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

}  // namespace
