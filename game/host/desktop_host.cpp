/*
 * Answers the game's host requests on a desktop: some are only logged, some also show a note, and
 * closing the app and vibrating go to functions handed in at the start. makeDesktopHost picks the
 * variant from a kind, which parseDesktopHostKind reads from a name. Requests return true when
 * taken, so the caller can tell them from ones the host could not serve.
 */
#include "game/host/desktop_host.h"

#include <string>
#include <utility>

#include "engine/log.h"

namespace roomcode {
namespace {

// closeApp_ and showNote_ are called without a test for empty, and an empty std::function throws
// when called, so both must be set. The vibrate function of the device may be empty.
class DesktopHost final : public engine::Host {
 public:
  DesktopHost(bool videoReady, HostDevice device, std::function<void()> closeApp,
              std::function<void(std::string_view note)> showNote)
      : videoReady_(videoReady),
        device_(std::move(device)),
        closeApp_(std::move(closeApp)),
        showNote_(std::move(showNote)) {}

 protected:
  // Adverts and videos do not exist on the desktop; the debug log shows the requests for
  // whoever wants to follow them.
  bool takeInterstitial() override { return logged("interstitial advert requested"); }
  // Takes the request even in the variant where answerRewardVideoReady says no; callers learn
  // about readiness only from that answer.
  bool takeRewardVideo() override { return logged("rewarded video requested"); }
  // The store pages live on the phone: the player is told so instead of seeing nothing.
  bool takeRateGame() override { return noted("rating page requested", kRatingNote); }
  bool takeMoreGames() override { return noted("more games requested", kMoreGamesNote); }
  bool takeCloseApp() override {
    closeApp_();
    return true;
  }
  // Fixed when the host is made, so the answer stays the same for the whole run.
  bool answerRewardVideoReady() override { return videoReady_; }
  bool answerTiltsByArrowKeys() override { return device_.arrowKeysTilt; }
  bool answerCanVibrate() override { return static_cast<bool>(device_.vibrate); }
  bool takeVibrateKey() override { return vibrated(engine::HostRequest::VibrateKey); }
  bool takeVibrateWrong() override { return vibrated(engine::HostRequest::VibrateWrong); }
  bool takeVibrateOpen() override { return vibrated(engine::HostRequest::VibrateOpen); }

 private:
  static bool logged(std::string_view what) {
    engine::log::debug("host", what);
    return true;
  }
  bool noted(std::string_view what, std::string_view note) {
    engine::log::debug("host", what);
    showNote_(note);
    return true;
  }

  // Returns false without a vibrate function, the same test answerCanVibrate makes, so the answer
  // and the request agree.
  bool vibrated(engine::HostRequest vibration) {
    if (!device_.vibrate) return false;
    device_.vibrate(vibration);
    return true;
  }

  bool videoReady_;
  HostDevice device_;
  std::function<void()> closeApp_;
  std::function<void(std::string_view note)> showNote_;
};

}  // namespace

// Names must match exactly, case included; anything else, the empty name too, gives nullopt, which
// leaves the caller to decide what to do.
std::optional<DesktopHostKind> parseDesktopHostKind(std::string_view name) {
  if (name == "desktop") return DesktopHostKind::Full;
  if (name == "no-video") return DesktopHostKind::NoVideo;
  if (name == "none") return DesktopHostKind::None;
  return std::nullopt;
}

std::unique_ptr<engine::Host> makeDesktopHost(DesktopHostKind kind, std::function<void()> closeApp,
                                              std::function<void(std::string_view note)> showNote,
                                              HostDevice device) {
  // This variant drops the callbacks and the device, so they may be empty here.
  if (kind == DesktopHostKind::None) return std::make_unique<engine::AbsentHost>();
  // Full and NoVideo share one class and differ only in this flag.
  return std::make_unique<DesktopHost>(kind == DesktopHostKind::Full, std::move(device),
                                       std::move(closeApp), std::move(showNote));
}

}  // namespace roomcode
