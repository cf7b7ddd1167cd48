#pragma once
// The one application object of the game: sets up the view when launching has finished,
// runs the first screen, and stops or restarts the frame loop around the background.

#include "engine/app.h"

namespace roomcode {

class GameApplication : public engine::Application {
 public:
  static constexpr float kDesignWidth = 480.0f;
  static constexpr float kDesignHeight = 800.0f;
  static constexpr double kFrameInterval = 1.0 / 60.0;

  ~GameApplication() override;

  bool applicationDidFinishLaunching() override;
  void applicationDidEnterBackground() override;
  void applicationWillEnterForeground() override;
  void initContextAttributes() override;
};

// The native entry point, run once when the engine loads the game: creates the application
// object (replacing, and so destroying, one made by an earlier run) and returns it.
GameApplication& roomcodeAppInit();

}  // namespace roomcode
