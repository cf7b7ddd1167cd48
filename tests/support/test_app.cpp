#include "support/test_app.h"

#include <SDL.h>
#include <SDL_image.h>

#include <random>
#include <stdexcept>

#include "engine/platform/posix/posix_store_files.h"

namespace testing_support {

TempFolder::TempFolder() {
  std::random_device random;
  const auto base = std::filesystem::temp_directory_path();
  for (int attempt = 0; attempt < 100; ++attempt) {
    auto candidate = base / ("roomcode-test-" + std::to_string(random()));
    if (std::filesystem::create_directory(candidate)) {
      path_ = candidate;
      return;
    }
  }
  throw std::runtime_error("could not make a temporary folder");
}

TempFolder::~TempFolder() {
  std::error_code ignored;
  std::filesystem::remove_all(path_, ignored);
}

void writeSolidPng(const std::string& path, int width, int height, std::uint32_t rgba) {
  std::filesystem::create_directories(std::filesystem::path(path).parent_path());
  SDL_Surface* surface = SDL_CreateRGBSurfaceWithFormat(0, width, height, 32, SDL_PIXELFORMAT_RGBA32);
  if (surface == nullptr) throw std::runtime_error(SDL_GetError());
  SDL_FillRect(surface, nullptr,
               SDL_MapRGBA(surface->format, (rgba >> 24) & 0xff, (rgba >> 16) & 0xff,
                           (rgba >> 8) & 0xff, rgba & 0xff));
  const int saved = IMG_SavePNG(surface, path.c_str());
  SDL_FreeSurface(surface);
  if (saved != 0) throw std::runtime_error(IMG_GetError());
}

TestApp::TestApp(std::string assetRoot, std::string dataDir)
    : backend_(engine::makeHeadlessBackend()),
      store_(engine::posix::storeFiles(), std::move(dataDir)) {
  app_ = std::make_unique<engine::App>(
      engine::AppServices{*backend_, store_, host_, std::move(assetRoot)});
  engine::View* view = app_->openView("test", 480, 800);
  if (view == nullptr) throw std::runtime_error("headless view failed");
  view->setDesignResolution({480, 800}, engine::ResolutionPolicy::ExactFit);
}

void TestApp::frames(int count) {
  for (int i = 0; i < count; ++i) app_->stepFrame();
}

void TestApp::tap(float x, float y) {
  down(x, y);
  frames(1);
  up(x, y);
}

void TestApp::backKey() { app_->dispatch(engine::InputEvent::keyReleased(engine::KeyCode::Back)); }

void TestApp::touch(engine::InputType type, float x, float y) {
  app_->dispatch(engine::InputEvent::touch(type, {x, y}));
}

}  // namespace testing_support
