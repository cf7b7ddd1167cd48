package android.os;

/** Stand-in: posts work to a message loop; here there is no loop, and nothing runs. */
public class Handler {
  public Handler(Looper looper) {}

  public final boolean post(Runnable work) {
    return true;
  }
}
