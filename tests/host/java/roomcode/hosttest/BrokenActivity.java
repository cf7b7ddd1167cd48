package roomcode.hosttest;

/** A host activity whose class cannot be initialised: looking up any method throws. */
public final class BrokenActivity {
  private static final int answer = Integer.parseInt("not a number");

  private BrokenActivity() {}

  public static void closeApp() {
    CallLog.record("BrokenActivity.closeApp " + answer);
  }
}
