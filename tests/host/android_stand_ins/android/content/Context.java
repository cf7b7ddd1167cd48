package android.content;

/** Stand-in: the members of Android's Context that the host classes use. */
public class Context {
  public static final String VIBRATOR_SERVICE = "vibrator";

  /** Here there is no system service: null, as Android answers for one the device lacks. */
  public Object getSystemService(String name) {
    return null;
  }
}
