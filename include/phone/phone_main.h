#pragma once
// What SDL_main does on the phone, as a function: SDL's activity runs it once for each
// activity it creates, and Android may destroy the activity and create it again while the
// native library stays loaded, so one process may run it many times. Each run starts the game
// afresh and leaves nothing of itself behind when it returns.

#include <functional>
#include <string>

#include "engine/app.h"
#include "engine/backend/sdl/mixer_sound_player.h"
#include "engine/frame_driver.h"
#include "engine/host.h"

namespace roomcode {

struct PhoneLaunch {
  engine::Host& host;
  // The 1x set's folder in the app's package, which holds every density's set beside it
  // ("assets@2x", "assets@3x"): the game draws from the one its screen needs.
  std::string assetRoot = "assets";
  engine::Pacing pacing = engine::Pacing::RealTime;
  // The phone's speaker; tests mix into SDL's dummy driver.
  engine::AudioDriver audio = engine::AudioDriver::System;
  // After each frame, with the running app: what a test watches a run through.
  std::function<void(engine::App&)> afterFrame = nullptr;
};

// Plays the game on the SDL backend until it ends (the activity finishes). Returns SDL_main's
// exit code: 0, or 1 when the game could not start.
int runOnPhone(const PhoneLaunch& launch);

}  // namespace roomcode
