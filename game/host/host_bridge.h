#pragma once
// The game's calls into the host activity: six static methods without arguments. A method the
// host lacks is skipped; the caller learns so from the return value where it cares.

#include <string_view>

namespace roomcode {

class HostBridge {
 public:
  static constexpr std::string_view kActivityClass = "org/quarlex/cpp/AppActivity";
  static constexpr std::string_view kGameInfoClass = "org/quarlex/cpp/GameInfo";

  static constexpr std::string_view kShowInterstitial = "showInterstital";
  static constexpr std::string_view kHasRewardVideo = "hasRewardVideo";
  static constexpr std::string_view kShowRewardVideo = "showRewardVideo";
  static constexpr std::string_view kCloseApp = "closeApp";
  static constexpr std::string_view kRateGame = "rateGame";
  static constexpr std::string_view kMoreGames = "moreGames";
  // Only the desktop's hosts (a window, a page on a computer) have this one: a phone's host
  // lacks it, and the answer is then false.
  static constexpr std::string_view kTiltsByArrowKeys = "tiltsByArrowKeys";

  // Each returns whether the host had the method (and so took the request).
  static bool showInterstitial();
  static bool showRewardVideo();
  static bool closeApp();
  static bool rateGame();
  static bool moreGames();
  // True only when the host answers that a rewarded video is ready now.
  static bool hasRewardVideo();
  // True where the arrow keys tilt instead of the device.
  static bool tiltsByArrowKeys();
};

}  // namespace roomcode
