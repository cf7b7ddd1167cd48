#pragma once
// The one application object of the game: sets up the view when launching has finished,
// runs the first screen, and stops or restarts the frame loop around the background.

#include "engine/app.h"
#include "game/app/design_surface.h"

namespace roomcode {

class GameApplication : public engine::Application {
 public:
  static constexpr float kDesignWidth = kDesignSurfaceWidth;
  static constexpr float kDesignHeight = kDesignSurfaceHeight;
  static constexpr double kFrameInterval = 1.0 / 60.0;
  // Around the design on a screen of another shape: the dark of the room's lower panel.
  static constexpr engine::Color4B kBarColor{30, 24, 22, 255};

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
