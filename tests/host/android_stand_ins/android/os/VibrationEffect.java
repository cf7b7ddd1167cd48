package android.os;

/** Stand-in: the members of Android's VibrationEffect that the host classes use. */
public abstract class VibrationEffect {
  public static final int EFFECT_TICK = 2;

  public static VibrationEffect createWaveform(long[] timings, int repeat) {
    return null;
  }

  public static VibrationEffect createPredefined(int effectId) {
    return null;
  }
}
