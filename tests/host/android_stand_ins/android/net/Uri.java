package android.net;

/** Stand-in: an address. */
public final class Uri {
  private Uri() {}

  public static Uri parse(String text) {
    return new Uri();
  }
}
