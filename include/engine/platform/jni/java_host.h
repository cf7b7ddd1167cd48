#pragma once
// The phone's host: each of the game's requests is a static method of the app's Java classes
// (android/app/src/main/java/), called through the host calls without arguments. A method the
// classes lack is skipped, and the request refused.

#include <string_view>

#include "engine/host.h"
#include "engine/platform/jni/host_calls.h"

namespace engine {

class JavaHost final : public Host {
 public:
  static constexpr std::string_view kActivityClass = "org/quarlex/cpp/AppActivity";
  static constexpr std::string_view kGameInfoClass = "org/quarlex/cpp/GameInfo";

  // The methods' names as the Java classes spell them.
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

  explicit JavaHost(HostCalls& calls) : calls_(calls) {}

 protected:
  bool takeInterstitial() override;
  bool takeRewardVideo() override;
  bool takeCloseApp() override;
  bool takeRateGame() override;
  bool takeMoreGames() override;
  bool answerRewardVideoReady() override;
  // A phone is tilted by hand.
  bool answerTiltsByArrowKeys() override { return false; }
  bool answerCanVibrate() override;
  bool takeVibrateKey() override;
  bool takeVibrateWrong() override;
  bool takeVibrateOpen() override;

 private:
  HostCalls& calls_;
};

}  // namespace engine
