package org.quarlex.cpp;

import roomcode.hosttest.CallLog;

/** The host activity as the native tests play it: every method notes its call and returns. */
public final class AppActivity {
  /** What hasRewardVideo answers; the test sets it. */
  public static boolean rewardVideoReady;

  private AppActivity() {}

  public static void showInterstital() {
    CallLog.record("AppActivity.showInterstital");
  }

  public static boolean hasRewardVideo() {
    CallLog.record("AppActivity.hasRewardVideo");
    return rewardVideoReady;
  }

  public static void showRewardVideo() {
    CallLog.record("AppActivity.showRewardVideo");
  }

  public static void closeApp() {
    CallLog.record("AppActivity.closeApp");
  }
}
