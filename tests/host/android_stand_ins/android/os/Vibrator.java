package android.os;

/** Stand-in: the members of Android's Vibrator that the host classes use. */
public abstract class Vibrator {
  public abstract boolean hasVibrator();

  public void vibrate(VibrationEffect effect) {}

  @Deprecated
  public void vibrate(long[] pattern, int repeat) {}
}
