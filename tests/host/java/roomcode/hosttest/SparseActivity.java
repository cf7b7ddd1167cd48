package roomcode.hosttest;

/**
 * A host activity that has only some of the methods: closeApp as the game calls it, and two
 * near misses that must not count as the game's methods.
 */
public final class SparseActivity {
  private SparseActivity() {}

  public static void closeApp() {
    CallLog.record("SparseActivity.closeApp");
  }

  /** The game's name with another signature: "()I", not "()Z". */
  public static int hasRewardVideo() {
    CallLog.record("SparseActivity.hasRewardVideo");
    return 1;
  }

  /** The game's name and signature, but not static. */
  public void showRewardVideo() {
    CallLog.record("SparseActivity.showRewardVideo");
  }
}
