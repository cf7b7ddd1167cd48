#pragma once
// The game's calls into the host activity: six static methods without arguments. A method the
// host lacks is skipped; the caller learns so from the return value where it cares.

#include <string_view>

namespace engine {
class HostCalls;
}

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

  // Each returns whether the host had the method (and so took the request).
  static bool showInterstitial(engine::HostCalls& host);
  static bool showRewardVideo(engine::HostCalls& host);
  static bool closeApp(engine::HostCalls& host);
  static bool rateGame(engine::HostCalls& host);
  static bool moreGames(engine::HostCalls& host);
  // True only when the host answers that a rewarded video is ready now.
  static bool hasRewardVideo(engine::HostCalls& host);
};

}  // namespace roomcode
