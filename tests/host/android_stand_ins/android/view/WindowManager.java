package android.view;

/** Stand-in: the window attributes that the host classes set. */
public interface WindowManager {
  /** Stand-in: a window's layout attributes. */
  class LayoutParams {
    public static final int LAYOUT_IN_DISPLAY_CUTOUT_MODE_SHORT_EDGES = 1;
    public int layoutInDisplayCutoutMode;
  }
}
