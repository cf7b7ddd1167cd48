// No steady frame allocates: on every kind of screen, after a warm-up, the frames a player
// sees (stepped and drawn whole on the offscreen backend, as the benchmarks draw them) make no
// C++ heap allocation. Counted as roomcode_screens_bench counts them: this program's operator
// new is replaced (bench/counting_allocator.h), and only the frame thread's calls count.

#include <gtest/gtest.h>

#include <cstdint>
#include <functional>
#include <memory>
#include <string>

#include "bench/counting_allocator.h"
#include "bench/headless_app.h"
#include "engine/backend/offscreen/offscreen_backend.h"
#include "engine/input_event.h"
#include "game/levels/level_screens.h"
#include "game/levels/room_layout.h"
#include "game/screens/level_scene.h"
#include "game/screens/main_menu_scene.h"
#include "game/screens/splash_scene.h"
#include "game/start.h"

namespace {

using engine::InputEvent;
using engine::InputType;
namespace layout = roomcode::room_layout;

constexpr engine::Vec2 at(layout::Point p) { return {p.x, p.y}; }

class Game {
 public:
  Game()
      : backend_(engine::makeOffscreenBackend()),
        game_(backend_->renderer(), backend_->platform(), ROOMCODE_BUILT_ASSETS) {}

  engine::App& app() { return game_.app(); }
  roomcode::Game& game() { return roomcode::gameOf(game_.app()); }
  void show(std::unique_ptr<engine::Scene> screen) { game_.show(std::move(screen)); }
  void frames(int count) { game_.frames(count, /*draw=*/true); }
  void tap(engine::Vec2 point) {
    app().dispatch(InputEvent::touch(InputType::TouchBegan, point));
    frames(1);
    app().dispatch(InputEvent::touch(InputType::TouchEnded, point));
  }
  void swipe(float fromX, float toX) {
    app().dispatch(InputEvent::touch(InputType::TouchBegan, {fromX, 740}));
    app().dispatch(InputEvent::touch(InputType::TouchMoved, {toX, 740}));
    app().dispatch(InputEvent::touch(InputType::TouchEnded, {toX, 740}));
  }

 private:
  std::unique_ptr<engine::SdlBackend> backend_;
  bench::GameApp game_;
};

// The allocations made while `play` runs.
std::uint64_t allocationsDuring(const std::function<void()>& play) {
  const std::uint64_t before = alloc_count::newCalls();
  play();
  return alloc_count::newCalls() - before;
}

constexpr engine::Vec2 kKeypadIcon = at(layout::onSurface(layout::kKeypadIcon));

void typeSevenDigits(Game& game, int first) {
  for (int digit = 0; digit < 7; ++digit) {
    game.tap(
        at(layout::kKeys[static_cast<std::size_t>(first + digit) % layout::kKeys.size()].centre()));
    game.frames(9);
  }
}

struct Screen {
  const char* name;
  // Builds the screen and plays it until it is steady.
  std::function<void(Game&)> warmUp;
  // One round of steady play: the allocations of the frames it counts. Input that starts an
  // action (a swipe, the keypad's icon) is left out, as a player's frames are what is counted.
  std::function<std::uint64_t(Game&, int round)> play;
};

const Screen kScreens[] = {
    {"splash",
     [](Game& game) {
       game.show(roomcode::SplashScene::createScene(game.game()));
       game.frames(10);
     },
     // 10 + 4 × 30 frames: the splash hands over at 150.
     [](Game& game, int) { return allocationsDuring([&] { game.frames(30); }); }},
    {"main menu",
     [](Game& game) {
       game.show(roomcode::MainMenuScene::createScene(game.game()));
       game.frames(10);
     },
     [](Game& game, int) { return allocationsDuring([&] { game.frames(120); }); }},
    {"level select, sliding",
     [](Game& game) {
       game.show(roomcode::LevelScene::createScene(game.game()));
       game.frames(10);
     },
     // A page forward and back again, the slides' frames counted.
     [](Game& game, int) {
       std::uint64_t count = 0;
       for (const auto& [from, to] : {std::pair{400.0f, 100.0f}, std::pair{100.0f, 400.0f}}) {
         game.swipe(from, to);
         count += allocationsDuring([&] { game.frames(60); });
       }
       return count;
     }},
    {"keypad level, typing",
     [](Game& game) {
       game.show(roomcode::createLevelScreen(game.game(), 14));
       game.frames(1);
     },
     // Seven digits typed into an open keypad, then the keypad closed (throwing the entry
     // away). The first round grows the entry display's buffers to seven digits.
     [](Game& game, int round) {
       game.tap(kKeypadIcon);
       game.frames(40);
       const std::uint64_t count = allocationsDuring([&] { typeSevenDigits(game, round); });
       game.tap(kKeypadIcon);
       game.frames(40);
       return count;
     }},
    {"level 16, tilting",
     [](Game& game) {
       game.show(roomcode::createLevelScreen(game.game(), 16));
       game.frames(1);
       game.tap(at(layout::kHintButton.centre()));
       game.app().dispatch(InputEvent::tiltReading({0.3, -0.2, 0.9, 0}));
       game.frames(120);
     },
     // A new reading every 20 frames, the balls rolling all the while.
     [](Game& game, int) {
       return allocationsDuring([&] {
         for (int turn = 0; turn < 6; ++turn) {
           game.app().dispatch(InputEvent::tiltReading({0.4 * (turn % 3) - 0.4, 0.2, 0.9, 0}));
           game.frames(20);
         }
       });
     }},
};

TEST(FrameAllocationsTest, NoSteadyFrameOfAnyScreenAllocates) {
  alloc_count::countThisThread();
  for (const Screen& screen : kScreens) {
    SCOPED_TRACE(screen.name);
    Game game;
    screen.warmUp(game);
    screen.play(game, 0);  // whatever the first round grows, the later ones reuse
    for (int round = 1; round <= 3; ++round) {
      EXPECT_EQ(screen.play(game, round), 0u) << "round " << round;
    }
  }
}

}  // namespace
