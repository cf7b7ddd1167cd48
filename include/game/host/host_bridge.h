#pragma once
// The game's requests of the host that runs it. A request the host cannot serve is refused; the
// caller learns so from the return value where it cares.

namespace engine {
class Host;
}

namespace roomcode {

class HostBridge {
 public:
  // Each returns whether the host took the request.
  static bool showInterstitial(engine::Host& host);
  static bool showRewardVideo(engine::Host& host);
  static bool closeApp(engine::Host& host);
  static bool rateGame(engine::Host& host);
  static bool moreGames(engine::Host& host);
  // A light tick where the device has one, a short stutter, a longer swell.
  static bool vibrateKey(engine::Host& host);
  static bool vibrateWrong(engine::Host& host);
  static bool vibrateOpen(engine::Host& host);
  // True only when the host answers that a rewarded video is ready now.
  static bool hasRewardVideo(engine::Host& host);
  // True where the player tilts with the arrow keys (a window, a page on a computer).
  static bool tiltsByArrowKeys(engine::Host& host);
  // True only when the host answers that the device can vibrate.
  static bool canVibrate(engine::Host& host);
};

}  // namespace roomcode
