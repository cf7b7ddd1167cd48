#pragma once
// An engine app over the null backend, with a memory-only store and a test host whose requests
// are recorded: what the engine and game tests stand on. Touches and keys enter as a platform
// delivers them: queued in the platform (touches in frame pixels) and taken in by
// App::pumpEvents, which maps them to design units as it does a finger's.

#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "engine/app.h"
#include "engine/backend/null/null_backend.h"
#include "engine/host.h"
#include "engine/input_event.h"
#include "engine/key_value_store.h"
#include "support/test_host.h"

namespace testing_support {

// A fresh, empty folder under the system's temporary folder, removed again at destruction.
class TempFolder {
 public:
  TempFolder();
  ~TempFolder();
  TempFolder(const TempFolder&) = delete;
  TempFolder& operator=(const TempFolder&) = delete;

  const std::filesystem::path& path() const { return path_; }
  std::string file(const std::string& name) const { return (path_ / name).string(); }

 private:
  std::filesystem::path path_;
};

// Writes a PNG of one colour (RGBA) to `path`, creating folders as needed.
void writeSolidPng(const std::string& path, int width, int height, std::uint32_t rgba);

// Asks TestApp for the game itself, started as it always starts (its splash screen running),
// on a system that prefers these languages, playing the packs named (every one of the assets
// when none is).
struct LaunchTheGame {
  std::vector<std::string> preferredLocales = {};
  std::string runLanguage = "";
  std::vector<std::string> packs = {};
};

class TestApp {
 public:
  // A bare engine app with a 480 × 800 view. An empty asset root resolves pictures as given;
  // an empty data folder keeps the store in memory only.
  explicit TestApp(std::string assetRoot = "", std::string dataDir = "");
  TestApp(LaunchTheGame, std::string assetRoot, std::string dataDir = "");

  engine::App& app() { return *app_; }
  engine::NullRenderer& renderer() { return renderer_; }
  engine::NullPlatform& platform() { return platform_; }
  TestHost& host() { return host_; }
  // Every request the app made of its host.
  const engine::HostRecord& hostCalls() const { return hostCalls_; }
  engine::KeyValueStore& store() { return store_; }

  // Runs frames of 1/60 s.
  void frames(int count);
  void seconds(double s) { frames(static_cast<int>(s * 60.0 + 0.5)); }
  void down(float x, float y) { touch(engine::InputType::TouchBegan, x, y); }
  void move(float x, float y) { touch(engine::InputType::TouchMoved, x, y); }
  void up(float x, float y) { touch(engine::InputType::TouchEnded, x, y); }
  // Down, one frame, up: a quick tap.
  void tap(float x, float y);
  void backKey();
  // Queues an event in the platform and lets the app take it in at once.
  void deliver(const engine::InputEvent& event);

 private:
  void touch(engine::InputType type, float x, float y);

  engine::NullRenderer renderer_;
  engine::NullPlatform platform_;
  engine::KeyValueStore store_;
  engine::HostRecord hostCalls_;
  TestHost host_;
  std::unique_ptr<engine::App> app_;
};

}  // namespace testing_support
