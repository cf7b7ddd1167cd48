package android.view;

/** Stand-in: one rounded corner of the display, made by the test as a phone would report it. */
public final class RoundedCorner {
  public static final int POSITION_TOP_LEFT = 0;
  public static final int POSITION_TOP_RIGHT = 1;
  public static final int POSITION_BOTTOM_RIGHT = 2;
  public static final int POSITION_BOTTOM_LEFT = 3;

  private final int radius;

  public RoundedCorner(int radius) {
    this.radius = radius;
  }

  public int getRadius() {
    return radius;
  }
}
