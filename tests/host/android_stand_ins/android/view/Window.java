package android.view;

/** Stand-in: the members of an activity's window that the host classes use. */
public class Window {
  private final View decorView = new View();
  private final WindowManager.LayoutParams attributes = new WindowManager.LayoutParams();

  public View getDecorView() {
    return decorView;
  }

  public WindowManager.LayoutParams getAttributes() {
    return attributes;
  }

  public void setAttributes(WindowManager.LayoutParams params) {}
}
