#pragma once
// The game's calls into the host activity: static methods without arguments. A method the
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
  static constexpr std::string_view kCanVibrate = "canVibrate";
  static constexpr std::string_view kVibrateKey = "vibrateKey";
  static constexpr std::string_view kVibrateWrong = "vibrateWrong";
  static constexpr std::string_view kVibrateOpen = "vibrateOpen";

  // Each returns whether the host had the method (and so took the request).
  static bool showInterstitial();
  static bool showRewardVideo();
  static bool closeApp();
  static bool rateGame();
  static bool moreGames();
  // A light tick where the device has one, a short stutter, a longer swell.
  static bool vibrateKey();
  static bool vibrateWrong();
  static bool vibrateOpen();
  // True only when the host answers that a rewarded video is ready now.
  static bool hasRewardVideo();
  // True only when the host answers that the device can vibrate.
  static bool canVibrate();
};

}  // namespace roomcode
