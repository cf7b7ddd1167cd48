package android.view;

import android.graphics.Insets;

/** Stand-in: what covers a window's edges; made by the test as a phone would report it. */
public final class WindowInsets {
  private final DisplayCutout cutout;
  private final Insets gestures;

  public WindowInsets(DisplayCutout cutout, Insets mandatoryGestures) {
    this.cutout = cutout;
    this.gestures = mandatoryGestures;
  }

  public DisplayCutout getDisplayCutout() {
    return cutout;
  }

  public Insets getMandatorySystemGestureInsets() {
    return gestures;
  }
}
