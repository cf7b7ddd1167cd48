#pragma once
// The host activity as the desktop plays it: every method returns at once; closing the app
// ends the program. Variants without a rewarded video, or without any method, let the game's
// fallbacks be seen and tested.

#include <functional>
#include <memory>
#include <optional>
#include <string_view>

#include "engine/host_calls.h"

namespace roomcode {

enum class DesktopHostKind {
  Full,     // all six methods; a rewarded video is always ready
  NoVideo,  // all six methods; no rewarded video is ready
  None,     // no method at all
};

// What the rating and more-games buttons say where there is no store.
inline constexpr std::string_view kRatingNote = "Rating opens on the phone";
inline constexpr std::string_view kMoreGamesNote = "More games are on the phone";

// "no-video" and "none" name the variants on the command line.
std::optional<DesktopHostKind> parseDesktopHostKind(std::string_view name);

// closeApp answers the host's closeApp; showNote puts a note over the running screen.
std::unique_ptr<engine::TableHostCalls> makeDesktopHost(
    DesktopHostKind kind, std::function<void()> closeApp,
    std::function<void(std::string_view note)> showNote);

}  // namespace roomcode
