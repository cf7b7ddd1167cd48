// The game's own figures, each against its goal (see bench/README.md):
//   · level 16 (sixteen balls under a held tilt, hint panel open): a rendered frame against a
//     bare SDL loop drawing the same quads, the same with only what changed redrawn, and the
//     logic alone against a bare Chipmunk step of the same balls;
//   · heap allocations per steady frame on every kind of screen, C++ and C counted apart;
//   · the time to build each level's screen and the level-select screen.
// This program replaces operator new and malloc to count allocations: those of the thread that
// steps the frames (bench/counting_allocator.h says why).

#include <benchmark/benchmark.h>
#include <chipmunk/chipmunk.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <functional>
#include <memory>
#include <new>
#include <string>
#include <thread>
#include <vector>

#include "bench/counting_allocator.h"
#include "bench/figures.h"
#include "bench/headless_app.h"
#include "bench/quad_replay.h"
#include "engine/backend/offscreen/offscreen_backend.h"
#include "engine/frame_driver.h"
#include "engine/input_event.h"
#include "engine/physics_body.h"
#include "engine/scene.h"
#include "game/app/game.h"
#include "game/app/navigation.h"
#include "game/levels/level_room.h"
#include "game/levels/level_screens.h"
#include "game/levels/room_layout.h"
#include "game/screens/level_scene.h"
#include "game/screens/main_menu_scene.h"
#include "game/screens/splash_scene.h"
#include "game/start.h"

// --- counting allocator ------------------------------------------------------------------------
// C++ allocations are counted by bench/counting_allocator.cpp; C ones (Chipmunk's, SDL's, the C
// library's) here, on the same thread. Every counted operator new calls malloc once, so the C
// count is what malloc counted less that.
namespace {
thread_local bool countingMallocs = false;
std::uint64_t mallocCalls = 0;  // on the counted thread only

void countThisThread() {
  alloc_count::countThisThread();
  countingMallocs = true;
}
}  // namespace

extern "C" {
void* __libc_malloc(std::size_t size);
void* __libc_calloc(std::size_t count, std::size_t size);
void* __libc_realloc(void* p, std::size_t size);
void __libc_free(void* p);

void* malloc(std::size_t size) {
  if (countingMallocs) ++mallocCalls;
  return __libc_malloc(size);
}
void* calloc(std::size_t count, std::size_t size) {
  if (countingMallocs) ++mallocCalls;
  return __libc_calloc(count, size);
}
void* realloc(void* p, std::size_t size) {
  if (countingMallocs) ++mallocCalls;
  return __libc_realloc(p, size);
}
void free(void* p) { __libc_free(p); }
}

namespace {

using engine::InputEvent;
using engine::InputType;

struct Counts {
  std::uint64_t cpp = alloc_count::newCalls();
  std::uint64_t c = mallocCalls - cpp;
};

// --- a game to measure -------------------------------------------------------------------------
class Game {
 public:
  Game()
      : offscreen_(engine::makeOffscreenBackend()),
        recorder_(offscreen_->renderer()),
        game_(recorder_, offscreen_->platform(), ROOMCODE_BUILT_ASSETS) {}

  engine::App& app() { return game_.app(); }
  bench::QuadRecorder& recorder() { return recorder_; }
  void run(std::unique_ptr<engine::Scene> screen) { game_.show(std::move(screen)); }
  void frames(int count, bool draw = false) { game_.frames(count, draw); }
  void tap(engine::Vec2 at) {
    app().dispatch(InputEvent::touch(InputType::TouchBegan, at));
    frames(1);
    app().dispatch(InputEvent::touch(InputType::TouchEnded, at));
  }
  void swipe(float fromX, float toX) {
    app().dispatch(InputEvent::touch(InputType::TouchBegan, {fromX, 740}));
    app().dispatch(InputEvent::touch(InputType::TouchMoved, {toX, 740}));
    app().dispatch(InputEvent::touch(InputType::TouchEnded, {toX, 740}));
  }
  template <class LayerT>
  LayerT* layer() {
    return dynamic_cast<LayerT*>(app().runningScene()->children().front().get());
  }

 private:
  std::unique_ptr<engine::SdlBackend> offscreen_;
  bench::QuadRecorder recorder_;
  bench::GameApp game_;
};

constexpr engine::Vec2 at(roomcode::room_layout::Point p) { return {p.x, p.y}; }

constexpr engine::Vec2 kHintButton = at(roomcode::room_layout::kHintButton.centre());
constexpr engine::Vec2 kKeypadIcon =
    at(roomcode::room_layout::onSurface(roomcode::room_layout::kKeypadIcon));
constexpr engine::TiltReading kHeldTilt{0.3, -0.2, 0.9, 0};

// Level 16 with its hint panel open and the phone held tilted, after the first separation of
// the balls and their first meetings with the walls.
void openTiltedLevel16(Game& game) {
  game.run(roomcode::createLevelScreen(roomcode::gameOf(game.app()), 16));
  game.frames(1);
  game.tap(kHintButton);
  game.app().dispatch(InputEvent::tiltReading(kHeldTilt));
  game.frames(120, true);
}

// --- level 16 against its yardsticks ----------------------------------------------------------
void BM_Level16Frame(benchmark::State& state) {
  Game game;
  openTiltedLevel16(game);
  for (auto _ : state) game.frames(1, true);
  state.counters["draw_calls"] = game.app().renderer().drawCallsLastFrame();
  bench::recordFigure("level16_draw_calls", game.app().renderer().drawCallsLastFrame(), "calls",
                      bench::noGoal());
}

void BM_Level16BareSdl(benchmark::State& state) {
  Game game;
  openTiltedLevel16(game);
  game.recorder().recording = true;
  game.frames(1, true);
  bench::BareSdlLoop loop(game.recorder());
  loop.frame();
  const Counts before;
  for (auto _ : state) loop.frame();
  // What SDL's software renderer allocates on its own, drawing the same quads.
  bench::recordFigure(
      "c_allocs_per_frame_level16_bare_sdl",
      static_cast<double>(Counts().c - before.c) / static_cast<double>(state.iterations()),
      "malloc/frame", bench::noGoal());
}

void BM_Level16Logic(benchmark::State& state) {
  Game game;
  openTiltedLevel16(game);
  const Counts before;
  for (auto _ : state) game.frames(1);
  // Chipmunk's own, when contacts come and go.
  bench::recordFigure(
      "c_allocs_per_frame_level16_logic",
      static_cast<double>(Counts().c - before.c) / static_cast<double>(state.iterations()),
      "malloc/frame", bench::noGoal());
}

// The same sixteen balls, where the game has them, in a bare Chipmunk space with the same
// walls, pushed by the same impulses.
class BareBalls {
 public:
  explicit BareBalls(const roomcode::LevelRoom& room) : space_(cpSpaceNew()) {
    cpBody* walls = cpSpaceAddBody(space_, cpBodyNewStatic());
    cpBodySetPosition(walls, cpv(240, 400));
    const cpVect corners[4] = {cpv(-240, -400), cpv(240, -400), cpv(240, 400), cpv(-240, 400)};
    for (int i = 0; i < 4; ++i) {
      cpShape* wall =
          cpSpaceAddShape(space_, cpSegmentShapeNew(walls, corners[i], corners[(i + 1) % 4], 3));
      cpShapeSetElasticity(wall, 0.5);
      cpShapeSetFriction(wall, 0.5);
    }
    for (const roomcode::LevelRoom::Ball& ball : room.balls()) {
      const engine::PhysicsBody& source = *ball.sprite->physicsBody();
      cpBody* body = cpSpaceAddBody(space_, cpBodyNew(1, cpMomentForCircle(1, 0, 20, cpvzero)));
      cpBodySetPosition(body, cpv(source.position().x, source.position().y));
      cpBodySetVelocity(body, cpv(source.velocity().x, source.velocity().y));
      cpShape* shape = cpSpaceAddShape(space_, cpCircleShapeNew(body, 20, cpvzero));
      cpShapeSetElasticity(shape, 1);
      cpShapeSetFriction(shape, 0);
      cpShapeSetFilter(shape, cpShapeFilterNew(CP_NO_GROUP, CP_ALL_CATEGORIES, 1));
      balls_.push_back(
          {body, cpv(ball.record->gainX * kHeldTilt.x, ball.record->gainY * kHeldTilt.y)});
    }
  }
  ~BareBalls() {
    cpSpaceEachShape(
        space_,
        [](cpShape* shape, void* space) {
          cpSpaceAddPostStepCallback(
              static_cast<cpSpace*>(space),
              [](cpSpace* s, void* k, void*) {
                cpSpaceRemoveShape(s, static_cast<cpShape*>(k));
                cpShapeFree(static_cast<cpShape*>(k));
              },
              shape, nullptr);
        },
        space_);
    cpSpaceFree(space_);
  }
  void step() {
    for (const auto& [body, impulse] : balls_)
      cpBodyApplyImpulseAtLocalPoint(body, impulse, cpvzero);
    cpSpaceStep(space_, 1.0 / 60.0);
  }

 private:
  cpSpace* space_;
  std::vector<std::pair<cpBody*, cpVect>> balls_;
};

void BM_Level16BareChipmunk(benchmark::State& state) {
  Game game;
  openTiltedLevel16(game);
  BareBalls balls(*game.layer<roomcode::LevelRoom>());
  for (auto _ : state) balls.step();
}

// Side by side, frame by frame: the engine's frame, then the bare loop's. Interleaving keeps
// the machine's ups and downs out of the ratio.
void BM_Level16SideBySide(benchmark::State& state) {
  Game game;
  openTiltedLevel16(game);
  game.recorder().recording = true;
  game.frames(1, true);
  game.recorder().recording = false;
  bench::BareSdlLoop loop(game.recorder());
  using Clock = std::chrono::steady_clock;
  Clock::duration frame{}, bareFrame{};
  for (auto _ : state) {
    const auto t0 = Clock::now();
    game.frames(1, true);
    const auto t1 = Clock::now();
    loop.frame();
    const auto t2 = Clock::now();
    frame += t1 - t0;
    bareFrame += t2 - t1;
  }
  bench::recordFigure("level16_frame_vs_raw",
                      static_cast<double>(frame.count()) / bareFrame.count(), "ratio",
                      bench::atMost(1.15));
}

// The game's logic, then the bare step, with no drawing in between: a frame drawn between the
// two would leave either side to start from caches the renderer has just emptied.
void BM_Level16LogicSideBySide(benchmark::State& state) {
  Game game;
  openTiltedLevel16(game);
  BareBalls balls(*game.layer<roomcode::LevelRoom>());
  using Clock = std::chrono::steady_clock;
  Clock::duration logic{}, bareStep{};
  for (auto _ : state) {
    const auto t0 = Clock::now();
    game.frames(1);
    const auto t1 = Clock::now();
    balls.step();
    const auto t2 = Clock::now();
    logic += t1 - t0;
    bareStep += t2 - t1;
  }
  bench::recordFigure("level16_logic_vs_chipmunk",
                      static_cast<double>(logic.count()) / bareStep.count(), "ratio",
                      bench::atMost(2.0));
}

// The same two sides a fixed number of frames each, and the level's frame drawn whole, for
// bench/run and scripts/perf-gate to count their instructions with callgrind (--toggle-collect
// on the functions below): on a busy machine that count holds still where times do not. Fewer
// drawn frames: under callgrind each takes a hundred times as long as the logic's.
constexpr int kInstructionCountFrames = 600;
constexpr int kDrawnInstructionCountFrames = 60;

[[gnu::noinline]] void countedLogicFrame(Game& game) { game.frames(1); }
[[gnu::noinline]] void countedChipmunkStep(BareBalls& balls) { balls.step(); }
[[gnu::noinline]] void countedDrawnFrame(Game& game) { game.frames(1, true); }

void BM_Level16LogicInstructions(benchmark::State& state) {
  Game game;
  openTiltedLevel16(game);
  for (auto _ : state) countedLogicFrame(game);
}

void BM_Level16DrawnFrameInstructions(benchmark::State& state) {
  Game game;
  openTiltedLevel16(game);
  for (auto _ : state) countedDrawnFrame(game);
}

void BM_Level16BareChipmunkInstructions(benchmark::State& state) {
  Game game;
  openTiltedLevel16(game);
  BareBalls balls(*game.layer<roomcode::LevelRoom>());
  for (auto _ : state) countedChipmunkStep(balls);
}

// A level-16 frame as a window on the software renderer draws it, only where the picture
// changed, against the bare loop drawing the whole picture. The tilt turns a quarter every
// half second, so the balls keep rolling rather than resting in a corner.
void BM_Level16ChangesVsWholeRaw(benchmark::State& state) {
  Game game;
  openTiltedLevel16(game);
  game.recorder().recording = true;
  game.frames(1, true);
  game.recorder().recording = false;
  bench::BareSdlLoop loop(game.recorder());
  engine::FrameDriver changes(game.app(), {.drawEveryNthFrame = 1});
  const roomcode::LevelRoom& room = *game.layer<roomcode::LevelRoom>();
  constexpr engine::TiltReading kTilts[] = {
      {0.4, 0.0, 0.9, 0}, {0.0, 0.4, 0.9, 0}, {-0.4, 0.0, 0.9, 0}, {0.0, -0.4, 0.9, 0}};
  using Clock = std::chrono::steady_clock;
  Clock::duration frame{}, bareFrame{};
  std::int64_t frames = 0, ballsMoved = 0;
  std::vector<engine::Vec2> before(room.balls().size());
  for (auto _ : state) {
    if (frames % 30 == 0) game.app().dispatch(InputEvent::tiltReading(kTilts[(frames / 30) % 4]));
    for (std::size_t i = 0; i < before.size(); ++i) before[i] = room.balls()[i].sprite->position();
    const auto t0 = Clock::now();
    changes.runFrames(1);
    const auto t1 = Clock::now();
    loop.frame();
    const auto t2 = Clock::now();
    frame += t1 - t0;
    bareFrame += t2 - t1;
    for (std::size_t i = 0; i < before.size(); ++i) {
      if (room.balls()[i].sprite->position() != before[i]) ++ballsMoved;
    }
    ++frames;
  }
  bench::recordFigure("level16_changes_vs_whole_raw",
                      static_cast<double>(frame.count()) / bareFrame.count(), "ratio",
                      bench::atMost(0.5));
  bench::recordFigure("level16_changes_balls_moving", static_cast<double>(ballsMoved) / frames,
                      "balls/frame", bench::noGoal());
}

// --- allocations per steady frame --------------------------------------------------------------
// Frames are counted after the screen has settled; input that the screen reacts to (a slide,
// a digit, a reading) is part of what is counted where its screen is "busy".
void reportAllocations(const std::string& screen, const Counts& before, int frames) {
  const Counts after;
  bench::recordFigure("allocs_per_frame_" + screen,
                      static_cast<double>(after.cpp - before.cpp) / frames, "new/frame",
                      bench::atMost(0));
  bench::recordFigure("c_allocs_per_frame_" + screen,
                      static_cast<double>(after.c - before.c) / frames, "malloc/frame",
                      bench::noGoal());
}

constexpr int kCountedFrames = 600;

void BM_AllocationsPerFrame(benchmark::State& state) {
  for (auto _ : state) {
    {
      Game game;
      game.run(roomcode::SplashScene::createScene(roomcode::gameOf(game.app())));
      game.frames(10, true);
      const Counts before;
      game.frames(130, true);  // the splash hands over at 150 frames
      reportAllocations("splash", before, 130);
    }
    {
      Game game;
      game.run(roomcode::MainMenuScene::createScene(roomcode::gameOf(game.app())));
      game.frames(10, true);
      const Counts before;
      game.frames(kCountedFrames, true);
      reportAllocations("menu", before, kCountedFrames);
    }
    {
      Game game;
      game.run(roomcode::LevelScene::createScene(roomcode::gameOf(game.app())));
      game.frames(10, true);
      // Slides only: each swipe starts one 60-frame slide; the frames of the slides are counted.
      std::uint64_t cpp = 0, c = 0;
      for (int slide = 0; slide < kCountedFrames / 60; ++slide) {
        game.swipe(slide % 6 < 3 ? 400 : 100, slide % 6 < 3 ? 100 : 400);
        const Counts before;
        game.frames(60, true);
        const Counts after;
        cpp += after.cpp - before.cpp;
        c += after.c - before.c;
      }
      bench::recordFigure("allocs_per_frame_level_select_sliding",
                          static_cast<double>(cpp) / kCountedFrames, "new/frame", bench::atMost(0));
      bench::recordFigure("c_allocs_per_frame_level_select_sliding",
                          static_cast<double>(c) / kCountedFrames, "malloc/frame", bench::noGoal());
    }
    {
      Game game;
      game.run(roomcode::createLevelScreen(roomcode::gameOf(game.app()), 14));
      game.frames(1);
      // Seven digits, a digit every 10 frames, counted; then the keypad is closed and opened
      // again (a slide each way, not typing) for the next seven. The first seven are the
      // warm-up, in which the entry display's buffers grow to seven digits.
      std::uint64_t cpp = 0, c = 0;
      int counted = 0;
      for (int round = 0; counted < kCountedFrames; ++round) {
        game.tap(kKeypadIcon);
        game.frames(40, true);
        const Counts before;
        for (int digit = 0; digit < 7; ++digit) {
          const auto& keys = roomcode::room_layout::kKeys;
          game.tap(at(keys[static_cast<std::size_t>(round + digit) % keys.size()].centre()));
          game.frames(9, true);
        }
        const Counts after;
        if (round > 0) {
          cpp += after.cpp - before.cpp;
          c += after.c - before.c;
          counted += 70;
        }
        game.tap(kKeypadIcon);
        game.frames(40, true);
      }
      bench::recordFigure("allocs_per_frame_keypad_typing", static_cast<double>(cpp) / counted,
                          "new/frame", bench::atMost(0));
      bench::recordFigure("c_allocs_per_frame_keypad_typing", static_cast<double>(c) / counted,
                          "malloc/frame", bench::noGoal());
    }
    {
      Game game;
      openTiltedLevel16(game);
      const Counts before;
      for (int frame = 0; frame < kCountedFrames; frame += 20) {
        game.app().dispatch(InputEvent::tiltReading({0.4 * ((frame / 20) % 3) - 0.4, 0.2, 0.9, 0}));
        game.frames(20, true);
      }
      reportAllocations("level16_tilting", before, kCountedFrames);
    }
  }
}

// --- building screens --------------------------------------------------------------------------
double medianMilliseconds(std::vector<double> samples) {
  std::sort(samples.begin(), samples.end());
  return samples[samples.size() / 2];
}

double medianBuild(const std::function<std::unique_ptr<engine::Scene>()>& build) {
  constexpr int kSamples = 31;
  std::vector<double> samples;
  for (int i = 0; i < kSamples; ++i) {
    const auto start = std::chrono::steady_clock::now();
    std::unique_ptr<engine::Scene> screen = build();
    const auto end = std::chrono::steady_clock::now();
    screen.reset();
    samples.push_back(std::chrono::duration<double, std::milli>(end - start).count());
  }
  return medianMilliseconds(samples);
}

// The first visit of each level in a game that has shown nothing of it yet: its screen built
// and its first frame stepped and drawn. As the game plays, the screen before asks for the
// level's pictures to be decoded ahead, and shows for a while (here 300 ms: a fade alone
// takes a second); without that, every picture is decoded on the visit's frame.
double firstVisitMilliseconds(int level, bool decodedAhead) {
  Game game;
  if (decodedAhead) {
    roomcode::prefetchScreen(roomcode::gameOf(game.app()), roomcode::ScreenId::level(level));
    std::this_thread::sleep_for(std::chrono::milliseconds(300));
  }
  const auto start = std::chrono::steady_clock::now();
  game.run(roomcode::createLevelScreen(roomcode::gameOf(game.app()), level));
  game.frames(1, true);
  return std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start)
      .count();
}

void BM_FirstVisits(benchmark::State& state) {
  const int levels = [] {
    Game counted;
    return roomcode::gameOf(counted.app()).rooms().levelCount();
  }();
  for (auto _ : state) {
    for (const bool decodedAhead : {true, false}) {
      double slowest = 0;
      for (int level = 1; level <= levels; ++level) {
        slowest = std::max(slowest, firstVisitMilliseconds(level, decodedAhead));
      }
      if (decodedAhead) {
        bench::recordFigure("first_visit_slowest_level", slowest, "ms", bench::atMost(4));
      } else {
        bench::recordFigure("first_visit_slowest_level_nothing_decoded_ahead", slowest, "ms",
                            bench::noGoal());
      }
    }
  }
}

void BM_BuildScreens(benchmark::State& state) {
  Game game;
  game.run(roomcode::SplashScene::createScene(roomcode::gameOf(game.app())));
  for (auto _ : state) {
    double slowest = 0;
    int slowestLevel = 0;
    const int levels = roomcode::gameOf(game.app()).rooms().levelCount();
    for (int level = 1; level <= levels; ++level) {
      roomcode::createLevelScreen(roomcode::gameOf(game.app()),
                                  level);  // the first build warms the picture cache
      const double median = medianBuild([&game, level] {
        return roomcode::createLevelScreen(roomcode::gameOf(game.app()), level);
      });
      if (median > slowest) {
        slowest = median;
        slowestLevel = level;
      }
    }
    bench::recordFigure("level_build_median_slowest", slowest, "ms", bench::atMost(0.5));
    bench::recordFigure("level_build_slowest_level", slowestLevel, "level", bench::noGoal());
    roomcode::LevelScene::createScene(roomcode::gameOf(game.app()));
    bench::recordFigure("level_select_build_median", medianBuild([&game] {
                          return roomcode::LevelScene::createScene(roomcode::gameOf(game.app()));
                        }),
                        "ms", bench::atMost(0.5));
  }
}

BENCHMARK(BM_Level16Frame)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_Level16BareSdl)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_Level16Logic)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_Level16BareChipmunk)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_Level16SideBySide)->Unit(benchmark::kMicrosecond)->MinTime(2.0);
BENCHMARK(BM_Level16LogicSideBySide)->Unit(benchmark::kMicrosecond)->MinTime(2.0);
BENCHMARK(BM_Level16LogicInstructions)
    ->Iterations(kInstructionCountFrames)
    ->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_Level16BareChipmunkInstructions)
    ->Iterations(kInstructionCountFrames)
    ->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_Level16DrawnFrameInstructions)
    ->Iterations(kDrawnInstructionCountFrames)
    ->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_Level16ChangesVsWholeRaw)->Unit(benchmark::kMicrosecond)->MinTime(2.0);
BENCHMARK(BM_AllocationsPerFrame)->Iterations(1)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_BuildScreens)->Iterations(1)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_FirstVisits)->Iterations(1)->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char** argv) {
  countThisThread();  // the benchmarks run on this thread
  return bench::runAndReport(argc, argv);
}
