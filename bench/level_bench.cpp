// Frames of the busiest room, level 16: sixteen balls pushed by a held tilt every frame, the
// physics step, and (in the second figure) the drawing. Every operator new of the process is
// counted, so the report shows how many allocations a steady frame makes: the tilt step is
// meant to make none.

#include <benchmark/benchmark.h>

#include <atomic>
#include <cstdlib>
#include <new>

#include "bench/headless_app.h"
#include "engine/input_event.h"
#include "game/levels/level_screens.h"

namespace {

std::atomic<std::uint64_t> allocations{0};

}  // namespace

void* operator new(std::size_t size) {
  allocations.fetch_add(1, std::memory_order_relaxed);
  if (void* p = std::malloc(size == 0 ? 1 : size)) return p;
  throw std::bad_alloc();
}
void operator delete(void* p) noexcept { std::free(p); }
void operator delete(void* p, std::size_t) noexcept { std::free(p); }

namespace {

class Level16 {
 public:
  Level16() : backend_(engine::makeHeadlessBackend()), game_(*backend_, ROOMCODE_BUILT_ASSETS) {
    engine::App& app = game_.app();
    app.runWithScene(roomcode::createLevelScreen(16));
    app.dispatch(engine::InputEvent::tiltReading({0.3, -0.2, 0, 0}));
    // Past the first separation of the balls and the first contacts with the walls.
    for (int i = 0; i < 120; ++i) app.stepFrame();
  }
  engine::App& app() { return game_.app(); }

 private:
  std::unique_ptr<engine::Backend> backend_;
  bench::HeadlessApp game_;
};

void reportAllocations(benchmark::State& state, std::uint64_t before) {
  state.counters["allocs/frame"] = benchmark::Counter(
      static_cast<double>(allocations.load() - before) / static_cast<double>(state.iterations()));
}

void BM_Level16Step(benchmark::State& state) {
  Level16 level;
  const std::uint64_t before = allocations.load();
  for (auto _ : state) level.app().stepFrame();
  reportAllocations(state, before);
}

void BM_Level16StepAndDraw(benchmark::State& state) {
  Level16 level;
  level.app().render();  // the first drawing makes the textures
  const std::uint64_t before = allocations.load();
  for (auto _ : state) {
    level.app().stepFrame();
    level.app().render();
  }
  reportAllocations(state, before);
}

BENCHMARK(BM_Level16Step)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_Level16StepAndDraw)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
