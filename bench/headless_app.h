#pragma once
// What each benchmark runs its screens in, with a memory-only store and an absent host:
//   EngineApp  a bare engine app with a 480 × 800 view, for figures of the engine alone
//   GameApp    the game itself, started the one way it always starts
// Both step their frames through the frame driver, unpaced, drawing only when asked.

#include <memory>
#include <stdexcept>
#include <string>
#include <utility>

#include "engine/app.h"
#include "engine/backend/platform.h"
#include "engine/backend/renderer.h"
#include "engine/frame_driver.h"
#include "engine/host.h"
#include "engine/key_value_store.h"
#include "engine/scene.h"
#include "engine/view.h"
#include "game/start.h"

namespace bench {

// Steps frames of an app through two drivers: one that draws every frame whole, one that never
// draws.
class Frames {
 public:
  explicit Frames(engine::App& app)
      : drawing_(app, {.drawEveryNthFrame = 1, .redraw = engine::App::Redraw::Whole}),
        logic_(app) {}
  void run(int count, bool draw) { (draw ? drawing_ : logic_).runFrames(count); }

 private:
  engine::FrameDriver drawing_;
  engine::FrameDriver logic_;
};

class EngineApp {
 public:
  EngineApp(engine::Renderer& renderer, engine::Platform& platform, std::string assetRoot)
      : app_(engine::AppServices{renderer, platform, store_, host_, std::move(assetRoot)}) {
    app_.openView("bench", 480, 800)
        ->setDesignResolution({480, 800}, engine::ResolutionPolicy::ExactFit);
  }

  engine::App& app() { return app_; }
  void frames(int count, bool draw) { frames_.run(count, draw); }

 private:
  engine::KeyValueStore store_;
  engine::AbsentHost host_;
  engine::App app_;
  Frames frames_{app_};
};

class GameApp {
 public:
  GameApp(engine::Renderer& renderer, engine::Platform& platform, std::string assetRoot)
      : app_(roomcode::startGame({renderer, platform, store_, host_, std::move(assetRoot)},
                                 nullptr)) {
    if (!app_) throw std::runtime_error("the game did not start");
    frames_ = std::make_unique<Frames>(*app_);
  }

  engine::App& app() { return *app_; }
  void frames(int count, bool draw) { frames_->run(count, draw); }
  // Puts `screen` in place of the running one at once (a fade of no time: one frame).
  void show(std::unique_ptr<engine::Scene> screen) {
    app_->replaceScene(std::move(screen), 0.0);
    frames(1, false);
  }

 private:
  engine::KeyValueStore store_;
  engine::AbsentHost host_;
  std::unique_ptr<engine::App> app_;
  std::unique_ptr<Frames> frames_;
};

}  // namespace bench
