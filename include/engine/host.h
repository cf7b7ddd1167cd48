#pragma once
// What the game asks of the app that hosts it: adverts, rewarded videos, the store's pages,
// the device's vibrator and closing the app. Each platform answers in its own way (the phone calls
// its Java activity, engine/platform/jni/java_host.h; the desktop logs and shows a note); a request
// the host cannot serve is refused, and the game goes on without it.
//
// The host keeps no record of the requests: a test or a script that wants to see them attaches
// a HostRecord, so a played session holds no list that grows.
//
// A new request is a HostRequest, a public function that notes it and a virtual one that each
// host answers (java_host.cpp, game/host/desktop_host.cpp, tests/support/test_host.h).

#include <algorithm>
#include <vector>

namespace engine {

enum class HostRequest {
  ShowInterstitial,
  HasRewardVideo,
  ShowRewardVideo,
  CloseApp,
  RateGame,
  MoreGames,
  TiltsByArrowKeys,
  CanVibrate,
  VibrateKey,
  VibrateWrong,
  VibrateOpen,
};

// The requests made of a host while this was attached to it, in order.
class HostRecord {
 public:
  void note(HostRequest request) { requests_.push_back(request); }
  const std::vector<HostRequest>& requests() const { return requests_; }
  int count(HostRequest request) const {
    return static_cast<int>(std::count(requests_.begin(), requests_.end(), request));
  }
  void clear() { requests_.clear(); }

 private:
  std::vector<HostRequest> requests_;
};

class Host {
 public:
  Host() = default;
  virtual ~Host() = default;
  Host(const Host&) = delete;
  Host& operator=(const Host&) = delete;

  // Each returns whether the host took the request.
  bool showInterstitial() {
    note(HostRequest::ShowInterstitial);
    return takeInterstitial();
  }
  bool showRewardVideo() {
    note(HostRequest::ShowRewardVideo);
    return takeRewardVideo();
  }
  bool closeApp() {
    note(HostRequest::CloseApp);
    return takeCloseApp();
  }
  bool rateGame() {
    note(HostRequest::RateGame);
    return takeRateGame();
  }
  bool moreGames() {
    note(HostRequest::MoreGames);
    return takeMoreGames();
  }
  // True only when the host answers that a rewarded video is ready now.
  bool hasRewardVideo() {
    note(HostRequest::HasRewardVideo);
    return answerRewardVideoReady();
  }
  // True where the player tilts with the arrow keys (a window, a page on a computer) rather
  // than by tilting the device.
  bool tiltsByArrowKeys() {
    note(HostRequest::TiltsByArrowKeys);
    return answerTiltsByArrowKeys();
  }
  // True only when the host answers that the device can vibrate.
  bool canVibrate() {
    note(HostRequest::CanVibrate);
    return answerCanVibrate();
  }
  // A light tick where the device has one, a short stutter, a longer swell.
  bool vibrateKey() {
    note(HostRequest::VibrateKey);
    return takeVibrateKey();
  }
  bool vibrateWrong() {
    note(HostRequest::VibrateWrong);
    return takeVibrateWrong();
  }
  bool vibrateOpen() {
    note(HostRequest::VibrateOpen);
    return takeVibrateOpen();
  }

  // Notes every request from now on in `record`; null stops noting. The record must outlive
  // the attachment.
  void attachRecord(HostRecord* record) { record_ = record; }

 protected:
  virtual bool takeInterstitial() = 0;
  virtual bool takeRewardVideo() = 0;
  virtual bool takeCloseApp() = 0;
  virtual bool takeRateGame() = 0;
  virtual bool takeMoreGames() = 0;
  virtual bool answerRewardVideoReady() = 0;
  virtual bool answerTiltsByArrowKeys() = 0;
  virtual bool answerCanVibrate() = 0;
  virtual bool takeVibrateKey() = 0;
  virtual bool takeVibrateWrong() = 0;
  virtual bool takeVibrateOpen() = 0;

 private:
  void note(HostRequest request) {
    if (record_ != nullptr) record_->note(request);
  }

  HostRecord* record_ = nullptr;
};

// Refuses every request: where nothing hosts the game (a tool, a benchmark, `--host none`).
class AbsentHost final : public Host {
 protected:
  bool takeInterstitial() override { return false; }
  bool takeRewardVideo() override { return false; }
  bool takeCloseApp() override { return false; }
  bool takeRateGame() override { return false; }
  bool takeMoreGames() override { return false; }
  bool answerRewardVideoReady() override { return false; }
  bool answerTiltsByArrowKeys() override { return false; }
  bool answerCanVibrate() override { return false; }
  bool takeVibrateKey() override { return false; }
  bool takeVibrateWrong() override { return false; }
  bool takeVibrateOpen() override { return false; }
};

}  // namespace engine
