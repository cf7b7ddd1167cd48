// What one headless frame of a busy screen costs through the engine, next to a bare SDL loop
// that draws the very same quads on the same kind of software renderer. The ratio of the two
// is the engine's overhead: scene walk, transforms, glyph layout, texture lookups.
//
// The screen: a full-screen background, 16 sprites and 200 glyphs in four labels.

#include <SDL.h>
#include <SDL_image.h>
#include <benchmark/benchmark.h>
#include <unistd.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <map>
#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

#include "bench/headless_app.h"
#include "bench/quad_replay.h"
#include "engine/app.h"
#include "engine/backend/offscreen/offscreen_backend.h"
#include "engine/bitmap_label.h"
#include "engine/scene.h"
#include "engine/sprite.h"

namespace {

constexpr int kWidth = 480;
constexpr int kHeight = 800;
constexpr int kSprites = 16;
constexpr int kLabels = 4;
constexpr int kGlyphsPerLabel = 50;

// --- fixture pictures and font, made once in a temporary folder --------------------------------

struct SurfaceDeleter {
  void operator()(SDL_Surface* surface) const { SDL_FreeSurface(surface); }
};

// A picture with varied colour and alpha, so blending does real work.
void writePatternPng(const std::filesystem::path& path, int width, int height) {
  std::unique_ptr<SDL_Surface, SurfaceDeleter> surface(
      SDL_CreateRGBSurfaceWithFormat(0, width, height, 32, SDL_PIXELFORMAT_RGBA32));
  if (!surface) throw std::runtime_error(SDL_GetError());
  auto* pixels = static_cast<std::uint8_t*>(surface->pixels);
  for (int y = 0; y < height; ++y) {
    for (int x = 0; x < width; ++x) {
      std::uint8_t* p = pixels + y * surface->pitch + x * 4;
      p[0] = static_cast<std::uint8_t>(x * 255 / width);
      p[1] = static_cast<std::uint8_t>(y * 255 / height);
      p[2] = static_cast<std::uint8_t>((x ^ y) & 0xff);
      p[3] = static_cast<std::uint8_t>(((x / 4 + y / 4) % 2) ? 255 : 128);
    }
  }
  if (IMG_SavePNG(surface.get(), path.c_str()) != 0) throw std::runtime_error(IMG_GetError());
}

// Printable ASCII on a 16 × 6 grid of 16 × 20 cells.
void writeFont(const std::filesystem::path& folder) {
  std::ofstream fnt(folder / "bench.fnt");
  fnt << "info face=\"Bench\" size=20\n"
         "common lineHeight=20 base=16 scaleW=256 scaleH=128 pages=1\n"
         "page id=0 file=\"bench.png\"\n";
  for (int code = 32; code < 127; ++code) {
    const int cell = code - 32;
    fnt << "char id=" << code << " x=" << (cell % 16) * 16 << " y=" << (cell / 16) * 20
        << " width=14 height=18 xoffset=1 yoffset=1 xadvance=15\n";
  }
  writePatternPng(folder / "bench.png", 256, 128);
}

struct Fixture {
  std::filesystem::path folder;

  Fixture() {
    folder =
        std::filesystem::temp_directory_path() / ("roomcode-bench-" + std::to_string(getpid()));
    std::filesystem::create_directories(folder);
    writePatternPng(folder / "background.png", kWidth, kHeight);
    writePatternPng(folder / "sprite.png", 64, 64);
    writeFont(folder);
  }
  ~Fixture() {
    std::error_code ignored;
    std::filesystem::remove_all(folder, ignored);
  }
};

const Fixture& fixture() {
  static const Fixture made;
  return made;
}

// --- the engine side ---------------------------------------------------------------------------

class BusyScreen {
 public:
  BusyScreen()
      : offscreen_(engine::makeOffscreenBackend()),
        backend_(offscreen_->renderer()),
        game_(backend_, offscreen_->platform(), fixture().folder.string()) {
    auto scene = engine::Scene::create(game_.app());
    auto* background =
        scene->addChild(engine::Sprite::create(game_.app().textures(), "background.png"));
    background->setPosition(kWidth / 2.0f, kHeight / 2.0f);
    for (int i = 0; i < kSprites; ++i) {
      auto* sprite =
          scene->addChild(engine::Sprite::create(game_.app().textures(), "sprite.png"), 1);
      sprite->setPosition(60.0f + (i % 4) * 120.0f, 100.0f + (i / 4) * 150.0f);
      sprite->setScale(0.75f + 0.125f * (i % 4));
      sprite->setOpacity(static_cast<std::uint8_t>(128 + i * 8));
    }
    for (int i = 0; i < kLabels; ++i) {
      const std::string text(kGlyphsPerLabel / 2, 'A');
      auto* label =
          scene->addChild(engine::BitmapLabel::create(game_.app().fonts(), "bench.fnt",
                                                      text + "\n" + std::string(text.size(), 'z')),
                          2);
      label->setPosition(kWidth / 2.0f, 120.0f + i * 180.0f);
    }
    game_.app().runWithScene(std::move(scene));
    game_.frames(1, false);
  }

  void frame() { game_.frames(1, true); }
  bench::QuadRecorder& backend() { return backend_; }
  int drawCalls() const { return backend_.drawCallsLastFrame(); }

 private:
  std::unique_ptr<engine::SdlBackend> offscreen_;
  bench::QuadRecorder backend_;
  bench::EngineApp game_;
};

void BM_EngineFrame(benchmark::State& state) {
  BusyScreen screen;
  for (auto _ : state) screen.frame();
  state.counters["quads"] = screen.drawCalls();
}

// --- the bare SDL side -------------------------------------------------------------------------

void BM_BareSdlFrame(benchmark::State& state) {
  BusyScreen screen;
  screen.backend().recording = true;
  screen.frame();
  bench::BareSdlLoop loop(screen.backend());
  for (auto _ : state) loop.frame();
  state.counters["quads"] = loop.quadCount();
}

BENCHMARK(BM_EngineFrame)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_BareSdlFrame)->Unit(benchmark::kMicrosecond);

// The console report, then the figure that matters: how many bare frames one engine frame
// costs.
class RatioReporter : public benchmark::ConsoleReporter {
 public:
  void ReportRuns(const std::vector<Run>& runs) override {
    for (const Run& run : runs) {
      if (run.run_type == Run::RT_Iteration)
        timePerFrame_[run.run_name.function_name] = run.GetAdjustedRealTime();
    }
    ConsoleReporter::ReportRuns(runs);
  }
  void Finalize() override {
    ConsoleReporter::Finalize();
    const auto engine = timePerFrame_.find("BM_EngineFrame");
    const auto bare = timePerFrame_.find("BM_BareSdlFrame");
    if (engine == timePerFrame_.end() || bare == timePerFrame_.end() || bare->second <= 0.0) return;
    std::printf("engine frame / bare SDL frame: %.3f\n", engine->second / bare->second);
  }

 private:
  std::map<std::string, double> timePerFrame_;
};

}  // namespace

int main(int argc, char** argv) {
  SDL_SetHint(SDL_HINT_VIDEODRIVER, "dummy");
  if (SDL_Init(0) != 0) return 1;
  benchmark::Initialize(&argc, argv);
  if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
  RatioReporter reporter;
  benchmark::RunSpecifiedBenchmarks(&reporter);
  benchmark::Shutdown();
  SDL_Quit();
  return 0;
}
