#include "game/host/desktop_host.h"

#include <string>
#include <utility>

#include "engine/log.h"
#include "game/app/screen.h"

namespace roomcode {
namespace {

class DesktopHost final : public engine::Host {
 public:
  DesktopHost(bool videoReady, bool arrowKeysTilt, std::function<void()> closeApp)
      : videoReady_(videoReady), arrowKeysTilt_(arrowKeysTilt), closeApp_(std::move(closeApp)) {}

 protected:
  // Adverts and videos do not exist on the desktop; the debug log shows the requests for
  // whoever wants to follow them.
  bool takeInterstitial() override { return logged("interstitial advert requested"); }
  bool takeRewardVideo() override { return logged("rewarded video requested"); }
  // The store pages live on the phone: the player is told so instead of seeing nothing.
  bool takeRateGame() override { return noted("rating page requested", kRatingNote); }
  bool takeMoreGames() override { return noted("more games requested", kMoreGamesNote); }
  bool takeCloseApp() override {
    closeApp_();
    return true;
  }
  bool answerRewardVideoReady() override { return videoReady_; }
  bool answerTiltsByArrowKeys() override { return arrowKeysTilt_; }

 private:
  static bool logged(std::string_view what) {
    engine::log::debug("host", what);
    return true;
  }
  static bool noted(std::string_view what, std::string_view note) {
    engine::log::debug("host", what);
    showNote(std::string(note));
    return true;
  }

  bool videoReady_;
  bool arrowKeysTilt_;
  std::function<void()> closeApp_;
};

}  // namespace

std::optional<DesktopHostKind> parseDesktopHostKind(std::string_view name) {
  if (name == "desktop") return DesktopHostKind::Full;
  if (name == "no-video") return DesktopHostKind::NoVideo;
  if (name == "none") return DesktopHostKind::None;
  return std::nullopt;
}

std::unique_ptr<engine::Host> makeDesktopHost(DesktopHostKind kind, std::function<void()> closeApp,
                                              bool arrowKeysTilt) {
  if (kind == DesktopHostKind::None) return std::make_unique<engine::AbsentHost>();
  return std::make_unique<DesktopHost>(kind == DesktopHostKind::Full, arrowKeysTilt,
                                       std::move(closeApp));
}

}  // namespace roomcode
