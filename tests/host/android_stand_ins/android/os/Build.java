package android.os;

/** Stand-in: the platform version the host classes ask for. */
public final class Build {
  private Build() {}

  /** Stand-in: the version of the platform the app runs on. */
  public static final class VERSION {
    private VERSION() {}

    // Read at run time on a phone, so no constant the compiler could fold; a test sets it to
    // play an older phone.
    public static int SDK_INT = Integer.getInteger("android.sdk", 34);
  }
}
