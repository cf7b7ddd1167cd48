#pragma once
// A host whose answers the test decides: it takes every request and has a rewarded video ready
// until told otherwise, and does nothing else. The requests made of it are seen through a
// HostRecord attached to it, as anywhere else.

#include <set>
#include <string>
#include <vector>

#include "engine/host.h"

namespace testing_support {

class TestHost final : public engine::Host {
 public:
  // From now on the request is refused, as by a host that lacks it (or taken again).
  void refuse(engine::HostRequest request, bool refused = true) {
    if (refused) {
      refused_.insert(request);
    } else {
      refused_.erase(request);
    }
  }
  void setRewardVideoReady(bool ready) { videoReady_ = ready; }
  // A phone's host with a vibrator; without one (as on the desktop) until told so.
  void setCanVibrate(bool can) { canVibrate_ = can; }

 protected:
  bool takeInterstitial() override { return takes(engine::HostRequest::ShowInterstitial); }
  bool takeRewardVideo() override { return takes(engine::HostRequest::ShowRewardVideo); }
  bool takeCloseApp() override { return takes(engine::HostRequest::CloseApp); }
  bool takeRateGame() override { return takes(engine::HostRequest::RateGame); }
  bool takeMoreGames() override { return takes(engine::HostRequest::MoreGames); }
  bool answerRewardVideoReady() override {
    return takes(engine::HostRequest::HasRewardVideo) && videoReady_;
  }
  bool answerTiltsByArrowKeys() override { return takes(engine::HostRequest::TiltsByArrowKeys); }
  bool answerCanVibrate() override { return takes(engine::HostRequest::CanVibrate) && canVibrate_; }
  bool takeVibrateKey() override { return takes(engine::HostRequest::VibrateKey); }
  bool takeVibrateWrong() override { return takes(engine::HostRequest::VibrateWrong); }
  bool takeVibrateOpen() override { return takes(engine::HostRequest::VibrateOpen); }

 private:
  bool takes(engine::HostRequest request) const { return !refused_.contains(request); }

  std::set<engine::HostRequest> refused_;
  bool videoReady_ = true;
  bool canVibrate_ = false;
};

// The vibrations among the requests, by the names the phone's methods have.
inline std::vector<std::string> vibrationsIn(const engine::HostRecord& record) {
  std::vector<std::string> names;
  for (engine::HostRequest request : record.requests()) {
    if (request == engine::HostRequest::VibrateKey) names.emplace_back("vibrateKey");
    if (request == engine::HostRequest::VibrateWrong) names.emplace_back("vibrateWrong");
    if (request == engine::HostRequest::VibrateOpen) names.emplace_back("vibrateOpen");
  }
  return names;
}

}  // namespace testing_support
