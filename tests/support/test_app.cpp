/*
 * Both TestApp constructors attach the record to the host before the app exists, so requests made
 * during start-up are recorded too. One builds a bare engine app and opens its view, the other
 * leaves that to roomcode::startGame. Touches and keys then all pass through deliver, which runs
 * no frame; frames does the stepping.
 */
#include "support/test_app.h"

#include <stb/stb_image_write.h>

#include <random>
#include <stdexcept>
#include <vector>

#include "engine/platform/posix/posix_store_files.h"
#include "game/start.h"

namespace testing_support {

TempFolder::TempFolder() {
  std::random_device random;
  const auto base = std::filesystem::temp_directory_path();
  for (int attempt = 0; attempt < 100; ++attempt) {
    auto candidate = base / ("roomcode-test-" + std::to_string(random()));
    // create_directory returns false when the name is taken, and another is tried. Only a folder
    // made here becomes path_, since the destructor deletes everything in it.
    if (std::filesystem::create_directory(candidate)) {
      path_ = candidate;
      return;
    }
  }
  throw std::runtime_error("could not make a temporary folder");
}

TempFolder::~TempFolder() {
  // With an error code remove_all reports a failed removal without throwing, which in a destructor
  // would end the program.
  std::error_code ignored;
  std::filesystem::remove_all(path_, ignored);
}

void writeSolidPng(const std::string& path, int width, int height, std::uint32_t rgba) {
  std::filesystem::create_directories(std::filesystem::path(path).parent_path());
  // Red is the highest byte: 0xFF800040 gives 255, 128, 0, 64.
  const unsigned char pixel[4] = {
      static_cast<unsigned char>(rgba >> 24), static_cast<unsigned char>(rgba >> 16),
      static_cast<unsigned char>(rgba >> 8), static_cast<unsigned char>(rgba)};
  std::vector<unsigned char> pixels;
  pixels.reserve(static_cast<std::size_t>(width) * static_cast<std::size_t>(height) * 4);
  for (int i = 0; i < width * height; ++i) pixels.insert(pixels.end(), pixel, pixel + 4);
  if (stbi_write_png(path.c_str(), width, height, 4, pixels.data(), width * 4) == 0) {
    throw std::runtime_error("could not write " + path);
  }
}

TestApp::TestApp(std::string assetRoot, std::string dataDir)
    : store_(engine::posix::storeFiles(), std::move(dataDir)) {
  host_.attachRecord(&hostCalls_);
  app_ = std::make_unique<engine::App>(
      engine::AppServices{renderer_, platform_, store_, host_, std::move(assetRoot)});
  engine::View* view = app_->openView("test", 480, 800);
  if (view == nullptr) throw std::runtime_error("headless view failed");
  view->setDesignResolution({480, 800}, engine::ResolutionPolicy::ExactFit);
}

TestApp::TestApp(LaunchTheGame launch, std::string assetRoot, std::string dataDir)
    : store_(engine::posix::storeFiles(), std::move(dataDir)) {
  host_.attachRecord(&hostCalls_);
  platform_.setPreferredLocales(std::move(launch.preferredLocales));
  roomcode::GameServices services{renderer_, platform_, store_, host_, std::move(assetRoot)};
  services.language = std::move(launch.runLanguage);
  services.packs = std::move(launch.packs);
  app_ = roomcode::startGame(services, nullptr);
  if (app_ == nullptr) throw std::runtime_error("the game did not start");
}

void TestApp::frames(int count) {
  for (int i = 0; i < count; ++i) app_->stepFrame();
}

// The one frame runs with the finger down. None runs after the release, so a test that waits for
// its effect over time calls frames itself.
void TestApp::tap(float x, float y) {
  down(x, y);
  frames(1);
  up(x, y);
}

// Only the release is delivered, with no press before it.
void TestApp::backKey() { deliver(engine::InputEvent::keyReleased(engine::KeyCode::Back)); }

void TestApp::deliver(const engine::InputEvent& event) {
  platform_.queue(event);
  app_->pumpEvents();
}

// The design point in the frame's pixels (origin top left, y down), where a finger would be.
void TestApp::touch(engine::InputType type, float x, float y) {
  // Only the mapped corner is used, so the rectangle has no size.
  const engine::PixelRect at = app_->view()->designToFrame({x, y, 0, 0});
  deliver(engine::InputEvent::touch(type, {at.x, at.y}));
}

}  // namespace testing_support
