package android.view;

/** Stand-in: the members of a view that the host classes use. */
public class View {
  /** Stand-in: hears the insets a window's view is given. */
  public interface OnApplyWindowInsetsListener {
    WindowInsets onApplyWindowInsets(View view, WindowInsets insets);
  }

  public void setOnApplyWindowInsetsListener(OnApplyWindowInsetsListener listener) {}

  public WindowInsets onApplyWindowInsets(WindowInsets insets) {
    return insets;
  }
}
