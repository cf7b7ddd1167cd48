package android.view;

import android.graphics.Insets;
import android.os.Build;

/** Stand-in: what covers a window's edges; made by the test as a phone would report it. */
public final class WindowInsets {
  private final DisplayCutout cutout;
  private final Insets gestures;
  private final RoundedCorner[] corners;

  public WindowInsets(DisplayCutout cutout, Insets mandatoryGestures) {
    this(cutout, mandatoryGestures, new RoundedCorner[4]);
  }

  /** The corners by position; null where a corner is square. */
  public WindowInsets(DisplayCutout cutout, Insets mandatoryGestures, RoundedCorner[] corners) {
    this.cutout = cutout;
    this.gestures = mandatoryGestures;
    this.corners = corners.clone();
  }

  public DisplayCutout getDisplayCutout() {
    return cutout;
  }

  public Insets getMandatorySystemGestureInsets() {
    return gestures;
  }

  public RoundedCorner getRoundedCorner(int position) {
    // As on a phone older than Android 12, which has no such method.
    if (Build.VERSION.SDK_INT < 31) {
      throw new NoSuchMethodError("android.view.WindowInsets.getRoundedCorner");
    }
    return corners[position];
  }
}
