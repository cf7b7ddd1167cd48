#pragma once
// The game's requests of the host that runs it, made of the running game's host. A request the
// host cannot serve is refused; the caller learns so from the return value where it cares.

namespace roomcode {

class HostBridge {
 public:
  // Each returns whether the host took the request.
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
  // True where the player tilts with the arrow keys (a window, a page on a computer).
  static bool tiltsByArrowKeys();
  // True only when the host answers that the device can vibrate.
  static bool canVibrate();
};

}  // namespace roomcode
