#pragma once
// The host as the desktop plays it: every request returns at once; closing the app ends the
// program. Variants without a rewarded video, or taking no request at all, let the game's
// fallbacks be seen and tested.

#include <functional>
#include <memory>
#include <optional>
#include <string_view>

#include "engine/host.h"

namespace roomcode {

enum class DesktopHostKind {
  Full,     // takes every request; a rewarded video is always ready
  NoVideo,  // takes every request; no rewarded video is ready
  None,     // refuses every request
};

// What the rating and more-games buttons say where there is no store.
inline constexpr std::string_view kRatingNote = "Rating opens on the phone";
inline constexpr std::string_view kMoreGamesNote = "More games are on the phone";

// "no-video" and "none" name the variants on the command line.
std::optional<DesktopHostKind> parseDesktopHostKind(std::string_view name);

// What a page has that a window has not: a touch screen, tilted by hand instead of by the arrow
// keys, and perhaps a vibrator.
struct HostDevice {
  bool arrowKeysTilt = true;
  // Starts one of the three vibrations (engine::HostRequest::VibrateKey, VibrateWrong,
  // VibrateOpen); empty where the device cannot vibrate.
  std::function<void(engine::HostRequest vibration)> vibrate;
};

// closeApp answers the host's closeApp; showNote puts a note over the running screen.
std::unique_ptr<engine::Host> makeDesktopHost(DesktopHostKind kind, std::function<void()> closeApp,
                                              std::function<void(std::string_view note)> showNote,
                                              HostDevice device = {});

}  // namespace roomcode
