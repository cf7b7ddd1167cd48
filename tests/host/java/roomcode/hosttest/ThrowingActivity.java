package roomcode.hosttest;

/** A host activity whose methods fail after they are entered. */
public final class ThrowingActivity {
  private ThrowingActivity() {}

  public static void showInterstital() {
    CallLog.record("ThrowingActivity.showInterstital");
    throw new IllegalStateException("no advert is loaded");
  }

  public static boolean hasRewardVideo() {
    CallLog.record("ThrowingActivity.hasRewardVideo");
    throw new IllegalStateException("the advert network is not ready");
  }
}
