package android.view;

/** Stand-in: the part of the display a notch or a camera hole takes. */
public final class DisplayCutout {
  private final android.graphics.Insets safe;

  public DisplayCutout(android.graphics.Insets safeInsets) {
    safe = safeInsets;
  }

  public int getSafeInsetTop() {
    return safe.top;
  }

  public int getSafeInsetRight() {
    return safe.right;
  }

  public int getSafeInsetBottom() {
    return safe.bottom;
  }

  public int getSafeInsetLeft() {
    return safe.left;
  }
}
