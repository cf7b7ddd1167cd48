#include "engine/platform/jni/java_host.h"

namespace engine {

bool JavaHost::takeInterstitial() {
  return calls_.callStaticVoid(kActivityClass, kShowInterstitial);
}

bool JavaHost::takeRewardVideo() { return calls_.callStaticVoid(kActivityClass, kShowRewardVideo); }

bool JavaHost::takeCloseApp() { return calls_.callStaticVoid(kActivityClass, kCloseApp); }

bool JavaHost::takeRateGame() { return calls_.callStaticVoid(kGameInfoClass, kRateGame); }

bool JavaHost::takeMoreGames() { return calls_.callStaticVoid(kGameInfoClass, kMoreGames); }

bool JavaHost::answerRewardVideoReady() {
  bool ready = false;
  calls_.callStaticBoolean(kActivityClass, kHasRewardVideo, &ready);
  return ready;
}

bool JavaHost::answerCanVibrate() {
  bool can = false;
  calls_.callStaticBoolean(kActivityClass, kCanVibrate, &can);
  return can;
}

bool JavaHost::takeVibrateKey() { return calls_.callStaticVoid(kActivityClass, kVibrateKey); }

bool JavaHost::takeVibrateWrong() { return calls_.callStaticVoid(kActivityClass, kVibrateWrong); }

bool JavaHost::takeVibrateOpen() { return calls_.callStaticVoid(kActivityClass, kVibrateOpen); }

}  // namespace engine
